// Attributes: one value per element of a mesh location, of an element type chosen at run time.
//
// An attribute is an element buffer (ErasedVec) and a default element. A Direct attribute holds
// its numeric K-tuples in place and has an ErasedValue of K zero components as its default; an
// Indirect attribute holds one SharedString reference per element and has a SharedValue as its
// default. The buffer and the default each own their own copy of the type's value table.
//
// The attribute knows neither its name nor its location: it is the value of an entry of the
// attribute dictionary of its location (attrib_dict.h). Invariants: buffer and default have the
// same type identity and alignment; the element size is never zero (8 for shared text); every
// element of an Indirect attribute and its default hold a reference of their own; the element
// count equals the element count of the location (the add operations check that before they
// build an attribute; the constructors check nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "tessaly/values/byte_string.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/shared_string.h"
#include "tessaly/values/value_ops.h"
#include "tessaly/values/vec.h"

namespace tessaly {

enum class AttribKind : std::uint8_t {
  Direct = 0,    // the buffer holds the element values
  Indirect = 1,  // the buffer holds one SharedString reference per element
};

// Move-only. Destroying an attribute destroys its elements (the buffer's `destroy`, element 0
// first), releases the buffer's block, frees the buffer's table and then destroys the default
// with its own table, in that order. A moved-from attribute owns nothing.
class Attribute {
 public:
  // A Direct attribute from its parts; nothing is checked.
  Attribute(ErasedVec elements, ErasedValue default_value) noexcept
      : kind_(AttribKind::Direct),
        elements_(std::move(elements)),
        direct_default_(std::move(default_value)) {}
  // An Indirect attribute from its parts; nothing is checked.
  Attribute(ErasedVec elements, SharedValue default_value) noexcept
      : kind_(AttribKind::Indirect),
        elements_(std::move(elements)),
        shared_default_(std::move(default_value)) {}

  Attribute(const Attribute&) = delete;
  Attribute& operator=(const Attribute&) = delete;
  Attribute(Attribute&& other) noexcept = default;
  Attribute& operator=(Attribute&& other) noexcept;
  ~Attribute();

  AttribKind kind() const noexcept { return kind_; }
  const ErasedVec& elements() const noexcept { return elements_; }
  ErasedVec& elements() noexcept { return elements_; }
  // The default of a Direct attribute; null for an Indirect one.
  const ErasedValue* direct_default() const noexcept {
    return kind_ == AttribKind::Direct ? &direct_default_ : nullptr;
  }
  // The default of an Indirect attribute; null for a Direct one.
  const SharedValue* shared_default() const noexcept {
    return kind_ == AttribKind::Indirect ? &shared_default_ : nullptr;
  }

 private:
  void drop() noexcept;

  AttribKind kind_;
  ErasedVec elements_;
  ErasedValue direct_default_;  // empty when Indirect
  SharedValue shared_default_;  // empty when Direct
};

// A Direct attribute of K-tuples of T (the scalar T when K = 1) that takes over `values`: its
// block, length and capacity become the buffer, no element is copied. A vector without storage
// first gets room by the Vec growth rule (capacity 4, or 8 for one-byte elements), so every
// Direct buffer owns storage. The default is K zero components. Fatal only when memory runs out.
template <class T, std::size_t K>
Attribute new_direct_attribute(Vec<Tuple<T, K>> values) {
  static_assert(K >= 1 && K <= kMaxTupleSize, "tuple sizes run from 1 to 16");
  static_assert(alignof(Tuple<T, K>) == sizeof(T), "components align to their size");
  constexpr ElementTypeId type = type_id_of<T, K>();
  if (values.capacity() == 0) {
    values.reserve(1);
  }
  const RawParts<Tuple<T, K>> parts = values.release();
  ErasedVec elements(parts.data, parts.length, parts.capacity, type, K, sizeof(T),
                     OwnedValueOps::copy_of(value_ops<T, K>));
  ErasedValue default_value = erased_value_zeroed(K * sizeof(T), type, sizeof(T), value_ops<T, K>);
  return Attribute(std::move(elements), std::move(default_value));
}

// An Indirect attribute of `count` elements that all refer to one new SharedString holding
// `default_text` (taken over, not copied), which is also the default: the text then has
// count + 1 references. The buffer's capacity is `count`, or 4 when `count` is 0. Fatal when
// count * 8 does not fit ("capacity overflow") or memory runs out.
Attribute new_shared_string_attribute(std::uint64_t count, ByteString default_text);

// Destroys `attribute` with everything it owns (see Attribute).
void drop_attribute(Attribute&& attribute) noexcept;

}  // namespace tessaly
