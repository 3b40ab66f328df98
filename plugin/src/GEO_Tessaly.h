// GEO_Tessaly: the host's translator for Gmsh MSH 4.1 files.
//
// The host asks every registered translator whether it handles a file name; this one claims
// exactly the names whose extension is ".msh" (case-sensitive) and never looks at a file's
// content to recognise it. Its load reads the host's stream whole and hands the bytes to
// tessaly::load_msh_into_detail; it parses nothing itself. Saving is refused. The translator
// holds no state, so every instance, and every copy, behaves the same.
#pragma once

#include <iosfwd>

#include "GEO/GEO_IOTranslator.h"

class GEO_Tessaly : public GEO_IOTranslator {
 public:
  GEO_Tessaly() = default;
  // Copies nothing: there is nothing to copy.
  GEO_Tessaly(const GEO_Tessaly&);
  GEO_Tessaly& operator=(const GEO_Tessaly&) = delete;
  ~GEO_Tessaly() override;

  // A new GEO_Tessaly; the caller owns it.
  GEO_IOTranslator* duplicate() const override;
  // "MSH format", a static text.
  const char* formatName() const override;
  // 1 when the name's extension (the host's UT_String::fileExtension: from the last dot, so a
  // file named ".msh" has it too) is exactly ".msh", else 0 (also for a name without one).
  int checkExtension(const char* name) override;
  // 0: files are recognised by their extension alone.
  int checkMagicNumber(unsigned magic) override;
  // Success at once for a null detail. Otherwise reads the rest of the stream; failure, with
  // the detail unchanged and one error on the host's error manager, when a read fails (nothing
  // is parsed: "the file could not be read: ..."), when the stream holds nothing ("the file is
  // empty"), or when the bytes are not a usable MSH file (the error says what is wrong where). On
  // success the file's tetrahedra are appended to what the detail holds; a file without any adds
  // nothing and leaves one warning there instead.
  GA_Detail::IOStatus fileLoad(GEO_Detail* gdp, UT_IStream& is, bool ate_magic) override;
  // Always failure; writes nothing.
  GA_Detail::IOStatus fileSave(const GEO_Detail* gdp, std::ostream& os) override;
};
