// The lookup the attribute interfaces share: they answer "no" instead of throwing.
#pragma once

#include "GA/GA_AIFStringTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_IndexMap.h"

namespace tessaly::hdk {

// The components per element: a numeric attribute's tuple size, a string attribute's number of
// strings per element (its string interface's tuple size).
inline int components_of(const GA_ATINumeric& attrib) noexcept {
  return attrib.getTupleSize();
}
inline int components_of(const GA_ATIString& attrib) noexcept {
  return attrib.getAIFStringTuple()->getTupleSize(&attrib);
}

// `attrib` as an A (GA_ATINumeric or GA_ATIString) when it is one and `offset` and `comp` lie
// inside it; otherwise null.
template <typename A>
const A* attrib_at(const GA_Attribute* attrib, GA_Offset offset, int comp) noexcept {
  const A* typed = A::cast(attrib);
  if (!typed || !GAisValid(offset) || offset >= typed->getIndexMap().offsetSize() || comp < 0 ||
      comp >= components_of(*typed)) {
    return nullptr;
  }
  return typed;
}

}  // namespace tessaly::hdk
