// Where on a mesh an attribute lives.
//
// The location is one byte and crosses the mesh/host boundary unchanged, so any value from 0 to
// 255 can reach an operation that takes one; the values 5 to 255 name no location and are
// treated like a named location that the mesh kind lacks.
#pragma once

#include <cstdint>

#include "tessaly/values/text_sink.h"

namespace tessaly {

enum AttribLocation : std::uint8_t {
  VERTEX = 0,      // the mesh's vertices (host points); every mesh kind has it
  FACE = 1,        // polygon faces (host primitives)
  CELL = 2,        // tetrahedra or cells (host primitives)
  FACEVERTEX = 3,  // face corners (host vertices)
  CELLVERTEX = 4,  // cell corners (host vertices)
};

// Writes "VERTEX", "FACE", "CELL", "FACEVERTEX" or "CELLVERTEX", or "AttribLocation(<n>)" for
// any other value. Returns false when the sink refused a write.
bool format_attrib_location(AttribLocation location, TextSink& sink);

}  // namespace tessaly
