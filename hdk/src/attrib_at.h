// The lookup the attribute interfaces share: they answer "no" instead of throwing.
#pragma once

#include "GA/GA_Attribute.h"
#include "GA/GA_IndexMap.h"

namespace tessaly::hdk {

// `attrib` as an A (GA_ATINumeric or GA_ATIString) when it is one and `offset` and `comp` lie
// inside it; otherwise null.
template <typename A>
const A* attrib_at(const GA_Attribute* attrib, GA_Offset offset, int comp) noexcept {
  const A* typed = A::cast(attrib);
  if (!typed || offset < 0 || offset >= typed->getIndexMap().offsetSize() || comp < 0 ||
      comp >= typed->getTupleSize()) {
    return nullptr;
  }
  return typed;
}

}  // namespace tessaly::hdk
