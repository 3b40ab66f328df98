/*
 * Writes the name of a mesh location to a sink, and for a value that matches no named location
 * writes its number, so that 200 would give AttribLocation(200) instead of a fatal error.
 */
#include "tessaly/meshlib/attrib_location.h"

namespace tessaly {

bool format_attrib_location(AttribLocation location, TextSink& sink) {
  switch (location) {
    case VERTEX:
      return sink.write("VERTEX");
    case FACE:
      return sink.write("FACE");
    case CELL:
      return sink.write("CELL");
    case FACEVERTEX:
      return sink.write("FACEVERTEX");
    case CELLVERTEX:
      return sink.write("CELLVERTEX");
  }
  return sink.write("AttribLocation(") &&
         write_decimal(sink, static_cast<std::uint64_t>(location)) && sink.write(")");
}

}  // namespace tessaly
