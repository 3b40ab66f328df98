/*
 * Writes a bridge error as its kind's name, with a wrapped attribute error nested in parentheses,
 * as in Attrib(WrongSize { expected_size: 8, given_size: 6 }); a refusing sink yields false, while
 * an unknown kind is fatal.
 */
#include "tessaly/meshlib/bridge_error.h"

#include "tessaly/values/fatal.h"

namespace tessaly {

bool format_bridge_error(const BridgeError& error, TextSink& sink) {
  switch (error.kind()) {
    case BridgeError::Kind::Attrib:
      return sink.write("Attrib") && sink.write("(") && format_attrib_error(error.attrib(), sink) &&
             sink.write(")");
    case BridgeError::Kind::Internal:
      return sink.write("Internal");
    case BridgeError::Kind::MeshMismatch:
      return sink.write("MeshMismatch");
    case BridgeError::Kind::AttribNotFound:
      return sink.write("AttribNotFound");
  }
  TESSALY_FATAL("internal error: entered unreachable code: boundary error kind %u",
                static_cast<unsigned>(error.kind()));
}

}  // namespace tessaly
