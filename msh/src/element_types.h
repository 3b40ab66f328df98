// Node counts of the Gmsh element types. An MSH 4.1 element block does not say how many node
// tags each of its elements lists: the element type does, so the reader needs this table to
// find where one element ends and the next begins.
#pragma once

#include <cstdint>

namespace tessaly {

// The number of nodes of an element of the given type (types 1 to 75 and 79 to 140; the
// polygon and polyhedron types 34, 35 and 69 list none), or -1 for a type the reader does not
// know.
int msh_element_node_count(std::int64_t element_type) noexcept;

}  // namespace tessaly
