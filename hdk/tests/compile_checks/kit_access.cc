// Uses of the host kit that the kit refuses, one per CHECK_ macro: each must fail to compile
// against the stand-in as it does against the kit. Without a CHECK_ macro the file uses the
// public equivalents and must compile (the control that shows the failures are the checks').
#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_IndexMap.h"
#include "GA/GA_PrimitiveList.h"
#include "GA/GA_ReuseStrategy.h"
#include "UT/UT_DSOVersion.h"
#include "UT/UT_String.h"
// A primitive's vertex queries are GA_Detail members defined inline in GA/GA_Primitive.h: without
// that header they are used but never defined.
#if !defined(CHECK_VERTEX_COUNT_WITHOUT_ITS_HEADER) && \
    !defined(CHECK_VERTEX_OFFSET_WITHOUT_ITS_HEADER)
#include "GA/GA_Primitive.h"
#endif
// The primitive type numbers have their own header; no other header brings them.
#ifndef CHECK_TYPE_NUMBERS_ELSEWHERE
#include "GA/GA_PrimitiveTypes.h"
#endif
// newGeometryIO is declared in GU/GU_Detail.h, not beside the translator class.
#ifdef CHECK_NEW_GEOMETRY_IO_ELSEWHERE
#include "GEO/GEO_Detail.h"
#include "GEO/GEO_IOTranslator.h"
#else
#include "GU/GU_Detail.h"
#endif

#include <string>

// Not every case reads `attrib`; unused, it would warn before the error of a check that comes at
// the end of the file.
bool uses(const GA_Detail& detail, const GEO_Detail& geo,
          [[maybe_unused]] const GA_Attribute* attrib) {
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
#elif defined(CHECK_PAGE_BASE)
  seen = GAgetPageBase(GA_Offset(1025)) == GA_Offset(1024);
#elif defined(CHECK_TYPE_NUMBERS_ELSEWHERE)
  seen = detail.getPrimitiveTypeId(GA_Offset(0)) == GA_PRIMPOLY;
#elif defined(CHECK_NEW_GEOMETRY_IO_ELSEWHERE)
  seen = &newGeometryIO != nullptr;
#elif defined(CHECK_STRING_FROM_STD_STRING_IMPLICIT)
  const UT_String name = std::string("a");
  seen = name.isstring();
#elif defined(CHECK_REGISTERED_TRANSLATOR_CHANGED)
  seen = GU_Detail::getIOTranslator(0)->checkExtension("a.msh") != 0;
#elif defined(CHECK_IO_STATUS_AS_BOOL)
  const bool loaded = GA_Detail::IOStatus(true);
  seen = loaded;
#elif defined(CHECK_STRING_TUPLE_REUSE_FOURTH)
  GU_Detail gdp;
  seen = gdp.addStringTuple(GA_ATTRIB_POINT, "s", 1, GA_ReuseStrategy()) != nullptr;
#elif defined(CHECK_DETAIL_FROM_STORAGE)
  GU_Detail gdp(GA_STORE_REAL64);
  seen = gdp.getNumPoints() == 0;
#elif defined(CHECK_DETAIL_FROM_BOOL_IMPLICIT)
  GU_Detail gdp = true;
  seen = gdp.getNumPoints() == 0;
#elif defined(CHECK_TYPE_ID_AS_OBJECT)
  seen = detail.getPrimitiveTypeId(GA_Offset(0)).get() == GA_PRIMPOLY;
#elif defined(CHECK_VERTEX_COUNT_WITHOUT_ITS_HEADER)
  seen = detail.getPrimitiveVertexCount(GA_Offset(0)) > 0;
#elif defined(CHECK_VERTEX_OFFSET_WITHOUT_ITS_HEADER)
  seen = detail.getPrimitiveVertexOffset(GA_Offset(0), 0) != GA_INVALID_OFFSET;
#elif defined(CHECK_OLD_REUSE_NAMES)
  seen = GA_ReuseStrategy().getFailureStrategy() == GA_ReuseStrategy::FAIL_REPLACE;
#else
  seen = GA_ATINumeric::isType(attrib) || GA_ATIString::isType(attrib);
  seen = seen || detail.getPointMap().indexFromOffset(GA_Offset(0)) == GA_Index(0);
  seen = seen || detail.getPrimitiveList().get(GA_Offset(0)) != nullptr;
  seen = seen || detail.getPrimitiveVertexCount(GA_Offset(0)) > 0;
  seen = seen || detail.getPrimitiveVertexOffset(GA_Offset(0), 0) != GA_INVALID_OFFSET;
  seen = seen || detail.getPrimitiveList().get(GA_Offset(0))->getVertexCount() > 0;
  if (const GA_AIFSharedStringTuple* table = attrib->getAIFSharedStringTuple()) {
    for (auto it = table->begin(attrib); !it.atEnd(); ++it) {
      seen = true;
    }
  }
  seen = seen || !geo.pointAttribs().begin(GA_SCOPE_PUBLIC).atEnd();
  seen = seen || GA_Offset(1025) - GAgetPageOff(GA_Offset(1025)) == GA_Offset(1024);
  seen = seen || detail.getPrimitiveTypeId(GA_Offset(0)) == GA_PRIMPOLY;
  seen = seen || detail.getPrimitiveList().get(GA_Offset(0))->getTypeId().get() == GA_PRIMPOLY;
  seen = seen || sizeof(&newGeometryIO) != 0;
  GU_Detail gdp;
  const GU_Detail with_topology(true);
  seen = seen || with_topology.getNumPoints() != 0;
  seen = seen || gdp.addStringTuple(GA_ATTRIB_POINT, "s", 1) != nullptr;
  seen = seen || gdp.addStringTuple(GA_ATTRIB_POINT, GA_SCOPE_PUBLIC, "t", 1, nullptr, nullptr,
                                    GA_ReuseStrategy()) != nullptr;
  const GA_Detail::IOStatus status = true;
  seen = seen || static_cast<bool>(status) || (status ? status.success() : false);
  if (const GEO_IOTranslator* registered = GU_Detail::getIOTranslator(0)) {
    GEO_IOTranslator* copy = registered->duplicate();
    seen = seen || (copy->checkExtension("a.msh") != 0 && registered->formatName() != nullptr);
    delete copy;
  }
  seen = seen || UT_String(std::string("a")).isstring();
  seen =
      seen || GA_ReuseStrategy().getFailureStrategy() == GA_ReuseStrategy::FAILURE_REPLACE_AND_COPY;
#endif
  return seen && &detail == &geo;
}
