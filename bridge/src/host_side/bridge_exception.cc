/*
 * Unwraps the mesh side's result: an error becomes a BridgeException with its message, a success
 * gives the caller the handle.
 */
#include "tessaly/bridge/host_side/bridge_exception.h"

#include <utility>

namespace tessaly {

std::unique_ptr<AttribHandle> next_attrib_handle(AttribIter& iter) {
  Result<std::unique_ptr<AttribHandle>, BridgeError> next = attrib_iter_next(iter);
  if (next.is_err()) {
    throw BridgeException(next.error().message());
  }
  return std::move(next).take_value();
}

}  // namespace tessaly
