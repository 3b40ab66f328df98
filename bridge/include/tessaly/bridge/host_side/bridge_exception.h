// The one mesh-side error that reaches the host side as an exception.
//
// The mesh side never throws: its operations return error values. The host side, which may
// throw, receives the attribute iterator's "Attribute not found" as a BridgeException through
// next_attrib_handle(). Nothing else crosses as an exception, and no exception crosses the
// other way: the entries through which the mesh side calls host code are noexcept.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "tessaly/bridge/mesh_side/attrib_iter.h"

namespace tessaly {

class BridgeException : public std::exception {
 public:
  // what() is `message`: the message of the BridgeError that crossed ("Attribute not found").
  explicit BridgeException(std::string_view message) : message_(message) {}

  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// attrib_iter_next on the host side: the next handle, owned by the caller, or a thrown
// BridgeException when the iterator has no further attribute.
std::unique_ptr<AttribHandle> next_attrib_handle(AttribIter& iter);

}  // namespace tessaly
