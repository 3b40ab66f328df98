// GU_Detail: the detail the host hands to translators, and the host's registry of geometry
// translators.
#pragma once

#include "GEO/GEO_Detail.h"
#include "GEO/GEO_IOTranslator.h"
#include "SYS/SYS_Visibility.h"

class GU_Detail : public GEO_Detail {
 public:
  // A detail with no elements and single-precision P, as in the kit. `full_topology` is accepted
  // and ignored (the stand-in always keeps every link between the elements). For another P
  // storage, set it on P afterwards (GA_ATINumeric::setStorage).
  GU_Detail() = default;
  explicit GU_Detail(bool full_topology) : GU_Detail() { static_cast<void>(full_topology); }
  // Refused: the kit has no such constructor, and there a storage converts to the bool above, so
  // that GU_Detail(GA_STORE_REAL64) builds and silently makes a single-precision P.
  GU_Detail(GA_Storage p_storage) = delete;
  ~GU_Detail() override;

  // Adds a translator to the registry; the host owns it from now on and keeps it for the life
  // of the process. A null pointer is ignored.
  static void registerIOTranslator(GEO_IOTranslator* translator);

  // The registered translators, in registration order. As in the kit they are handed out const:
  // only their const members (formatName, duplicate, ...) can be called, so a host checks names
  // and loads files through a duplicate of its own.
  static exint getIOTranslatorCount();
  // Null outside [0, getIOTranslatorCount()).
  static const GEO_IOTranslator* getIOTranslator(exint i);
};

// The entry the host calls once after loading a geometry plug-in; the plug-in defines it.
extern "C" SYS_VISIBILITY_EXPORT void newGeometryIO(void*);
