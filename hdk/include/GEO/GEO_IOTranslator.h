// GEO_IOTranslator: a geometry file format that the host can load and save.
//
// A plug-in derives a translator from this class, registers one object of it with
// GU_Detail::registerIOTranslator from its newGeometryIO entry (GU/GU_Detail.h), and hands its
// ownership to the host. The host picks a translator for a file by checkExtension and hands
// fileLoad the file as a binary stream.
#pragma once

#include <iosfwd>

#include "GA/GA_Detail.h"
#include "GA/GA_Stat.h"
#include "SYS/SYS_Types.h"
#include "UT/UT_IStream.h"
#include "UT/UT_StringArray.h"

class GEO_Detail;

class GEO_IOTranslator {
 public:
  GEO_IOTranslator() = default;
  GEO_IOTranslator(const GEO_IOTranslator&) = default;
  GEO_IOTranslator& operator=(const GEO_IOTranslator&) = default;
  virtual ~GEO_IOTranslator();

  // A new translator like this one; the caller owns it.
  virtual GEO_IOTranslator* duplicate() const = 0;
  // The format's name, as shown to users.
  virtual const char* formatName() const = 0;
  // Non-zero when the translator handles files of this name.
  virtual int checkExtension(const char* name) = 0;
  // Appends the extensions the translator handles; the base appends none.
  virtual void getFileExtensions(UT_StringArray& extensions) const;
  // Non-zero when the translator recognises a file by its first four bytes (the host does not
  // use it).
  virtual int checkMagicNumber(unsigned magic) = 0;
  // Fills `stat` from the file without loading it; the base fills nothing and returns false.
  virtual bool fileStat(const char* filename, GA_Stat& stat, uint level);
  // Loads the stream into the detail (adding to what it holds). `ate_magic` is true when the
  // host has already read the first four bytes.
  virtual GA_Detail::IOStatus fileLoad(GEO_Detail* gdp, UT_IStream& is, bool ate_magic) = 0;
  virtual GA_Detail::IOStatus fileSave(const GEO_Detail* gdp, std::ostream& os) = 0;
  // Opens the named file for binary writing and calls fileSave; fails when the file cannot be
  // opened, fileSave fails, or writing fails.
  virtual GA_Detail::IOStatus fileSaveToFile(const GEO_Detail* gdp, const char* filename);
};
