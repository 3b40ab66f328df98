// The one table that tells the read-outs what an element type identity stands for.
//
// Data type and tuple size are found by exact equality among 86 identities: the 80 numeric
// element types, the five 1-tuple identities and shared text. The table is built at compile
// time; a lookup scans it and allocates nothing.
#pragma once

#include <cstdint>

#include "tessaly/bridge/mesh_side/attrib_iter.h"
#include "tessaly/values/element_type.h"

namespace tessaly::readout_detail {

struct ElementTypeClass {
  AttribDataType data_type;
  std::uint64_t tuple_size;  // 0 for an identity outside the table
};

// UNSUPPORTED with tuple size 0 for an identity outside the table.
ElementTypeClass classify_element_type(ElementTypeId type) noexcept;

}  // namespace tessaly::readout_detail
