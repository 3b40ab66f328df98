// BridgeError: the error value of the operations at the mesh/host boundary. It either wraps an
// AttribError or names a failure of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "tessaly/meshlib/attrib_error.h"
#include "tessaly/values/fatal.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {

class BridgeError {
 public:
  enum class Kind : std::uint8_t { Attrib, Internal, MeshMismatch, AttribNotFound };

  // An attribute operation failed.
  static BridgeError attrib(AttribError error) { return BridgeError(std::move(error)); }
  // A string attribute was offered at a location the mesh kind lacks.
  static BridgeError internal() { return BridgeError(Kind::Internal); }
  // A mesh of another kind than the one required.
  static BridgeError mesh_mismatch() { return BridgeError(Kind::MeshMismatch); }
  // The attribute iterator found no further attribute.
  static BridgeError attrib_not_found() { return BridgeError(Kind::AttribNotFound); }

  BridgeError(BridgeError&&) noexcept = default;
  BridgeError& operator=(BridgeError&&) noexcept = default;

  Kind kind() const noexcept { return kind_; }
  // The wrapped error; only for Kind::Attrib: asking another kind for it is fatal.
  const AttribError& attrib() const {
    TESSALY_CHECK(attrib_.has_value(), "BridgeError::attrib() on an error that wraps none");
    return *attrib_;
  }
  // The text that goes with the error when it crosses the boundary as an exception:
  // "Attribute not found" for AttribNotFound, empty for the others.
  std::string_view message() const noexcept {
    return kind_ == Kind::AttribNotFound ? std::string_view("Attribute not found")
                                         : std::string_view();
  }

 private:
  explicit BridgeError(Kind kind) : kind_(kind) {}
  explicit BridgeError(AttribError error) : kind_(Kind::Attrib), attrib_(std::move(error)) {}

  Kind kind_;
  std::optional<AttribError> attrib_;
};

// Writes "Attrib(<attrib error text>)", "Internal", "MeshMismatch" or "AttribNotFound".
// Returns false when the sink refused a write.
bool format_bridge_error(const BridgeError& error, TextSink& sink);

}  // namespace tessaly
