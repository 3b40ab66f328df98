// Uses of the host kit that the kit refuses, one per CHECK_ macro: each must fail to compile
// against the stand-in as it does against the kit. Without a CHECK_ macro the file uses the
// public equivalents and must compile (the control that shows the failures are the checks').
#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_IndexMap.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveList.h"
#include "GU/GU_Detail.h"
#include "UT/UT_DSOVersion.h"

bool uses(const GA_Detail& detail, const GEO_Detail& geo, const GA_Attribute* attrib) {
  bool seen = false;
#if defined(CHECK_NUMERIC_TYPE)
  seen = &attrib->getType() == GA_ATINumeric::theAttributeType;
#elif defined(CHECK_STRING_TYPE)
  seen = &attrib->getType() == GA_ATIString::theAttributeType;
#elif defined(CHECK_COMPACT_IF_NEEDED)
  detail.getPointMap().compactIndicesIfNeeded();
#elif defined(CHECK_HARDEN)
  detail.getPrimitiveList().hardenPrimitives();
#elif defined(CHECK_IS_HARDENED)
  seen = detail.getPrimitiveList().isHardened();
#elif defined(CHECK_STRING_ITERATOR_NOT_EQUAL)
  const GA_AIFSharedStringTuple* table = attrib->getAIFSharedStringTuple();
  for (auto it = table->begin(attrib); it != table->end(); ++it) {
    seen = true;
  }
#elif defined(CHECK_POINT_ATTRIBS_ON_GA_DETAIL)
  seen = !detail.pointAttribs().begin().atEnd();
#elif defined(CHECK_VERSION_ENTRY)
  const char* version = nullptr;
  HoudiniDSOVersion(&version);
  seen = version != nullptr;
#else
  seen = GA_ATINumeric::isType(attrib) || GA_ATIString::isType(attrib);
  seen = seen || detail.getPointMap().indexFromOffset(GA_Offset(0)) == GA_Index(0);
  seen = seen || detail.getPrimitiveList().get(GA_Offset(0)) != nullptr;
  if (const GA_AIFSharedStringTuple* table = attrib->getAIFSharedStringTuple()) {
    for (auto it = table->begin(attrib); !it.atEnd(); ++it) {
      seen = true;
    }
  }
  seen = seen || !geo.pointAttribs().begin().atEnd();
#endif
  return seen && &detail == &geo;
}
