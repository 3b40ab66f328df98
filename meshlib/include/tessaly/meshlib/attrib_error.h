// AttribError: the error value of the attribute operations.
//
// A tagged value; the kinds are declared in the order below. AlreadyExists and DoesNotExist own
// a copy of the attribute's name (a byte string; an empty name owns no buffer), TypeMismatch
// carries two element type identities, WrongSize two counts. Errors are plain move-only values,
// moved to whoever handles them.
#pragma once

#include <cstdint>
#include <string_view>

#include "tessaly/values/element_type.h"
#include "tessaly/values/text_sink.h"
#include "tessaly/values/vec.h"

namespace tessaly {

class AttribError {
 public:
  enum class Kind : std::uint8_t {
    AlreadyExists,
    TypeMismatch,
    DoesNotExist,
    WrongSize,
    KindMismatchFoundDirect,
    KindMismatchFoundIndirect,
    MissingAttributeValueCache,
  };

  // The dictionary of that location already holds `name`.
  static AttribError already_exists(std::string_view name) {
    return AttribError(Kind::AlreadyExists, name);
  }
  // The operation needs elements of type `expected`; the attribute's type is `actual`.
  static AttribError type_mismatch(ElementTypeId expected, ElementTypeId actual) {
    AttribError e(Kind::TypeMismatch, {});
    e.expected_ = expected;
    e.actual_ = actual;
    return e;
  }
  // No attribute of that name.
  static AttribError does_not_exist(std::string_view name) {
    return AttribError(Kind::DoesNotExist, name);
  }
  // `given_size` elements were given where the location has `expected_size`.
  static AttribError wrong_size(std::uint64_t expected_size, std::uint64_t given_size) {
    AttribError e(Kind::WrongSize, {});
    e.expected_size_ = expected_size;
    e.given_size_ = given_size;
    return e;
  }
  static AttribError kind_mismatch_found_direct() {
    return AttribError(Kind::KindMismatchFoundDirect, {});
  }
  static AttribError kind_mismatch_found_indirect() {
    return AttribError(Kind::KindMismatchFoundIndirect, {});
  }
  static AttribError missing_attribute_value_cache() {
    return AttribError(Kind::MissingAttributeValueCache, {});
  }

  AttribError(AttribError&&) noexcept = default;
  AttribError& operator=(AttribError&&) noexcept = default;

  Kind kind() const noexcept { return kind_; }
  // The name of AlreadyExists and DoesNotExist; empty for the other kinds.
  std::string_view name() const noexcept {
    return {reinterpret_cast<const char*>(name_.data()), name_.size()};
  }
  ElementTypeId expected() const noexcept { return expected_; }
  ElementTypeId actual() const noexcept { return actual_; }
  std::uint64_t expected_size() const noexcept { return expected_size_; }
  std::uint64_t given_size() const noexcept { return given_size_; }

 private:
  AttribError(Kind kind, std::string_view name)
      : kind_(kind),
        name_(Vec<std::uint8_t>::copy_of(reinterpret_cast<const std::uint8_t*>(name.data()),
                                         name.size())) {}

  Kind kind_;
  Vec<std::uint8_t> name_;
  ElementTypeId expected_{0};
  ElementTypeId actual_{0};
  std::uint64_t expected_size_ = 0;
  std::uint64_t given_size_ = 0;
};

// Writes the text form: the kind's name, then "(<quoted name>)" for AlreadyExists and
// DoesNotExist, " { expected: TypeId { t: N }, actual: TypeId { t: M } }" for TypeMismatch and
// " { expected_size: N, given_size: M }" for WrongSize. Returns false when the sink refused a
// write; nothing after the refused piece is written.
bool format_attrib_error(const AttribError& error, TextSink& sink);

}  // namespace tessaly
