/*
 * Manages who owns an attribute's element buffer and default value: move assignment, destruction,
 * and the making of a string attribute whose elements all start as the default text.
 */
#include "tessaly/meshlib/attribute.h"

#include "tessaly/values/fatal.h"

namespace tessaly {

Attribute& Attribute::operator=(Attribute&& other) noexcept {
  if (this != &other) {
    // The old contents are released before the members are overwritten. Without the self-test
    // above, a self-assignment would release the very contents it is to keep.
    drop();
    kind_ = other.kind_;
    elements_ = std::move(other.elements_);
    direct_default_ = std::move(other.direct_default_);
    shared_default_ = std::move(other.shared_default_);
  }
  return *this;
}

Attribute::~Attribute() {
  drop();
}

void Attribute::drop() noexcept {
  // The elements go first (drop_erased_vec checks the element size before anything), then the
  // default with its own table.
  drop_erased_vec(elements_);
  if (kind_ == AttribKind::Direct) {
    release_erased_value(direct_default_);
  } else {
    shared_default_.release();
  }
}

// Each element and the default hold one reference to the same block. For a count of 3, the first
// reference goes to the default, the loop takes two more, and the template's goes to the last
// element.
Attribute new_shared_string_attribute(std::uint64_t count, ByteString default_text) {
  SharedString* text = shared_string_new(std::move(default_text));
  SharedString* element_template = shared_string_retain(text);

  Vec<SharedString*> elements = Vec<SharedString*>::with_capacity(count);
  if (count == 0) {
    // With no element to take it over, the template's reference is given back here.
    shared_string_release(element_template);
    elements.reserve(1);
  } else {
    for (std::uint64_t i = 0; i + 1 < count; ++i) {
      elements.push_back(shared_string_retain(text));
    }
    elements.push_back(element_template);
  }

  const RawParts<SharedString*> parts = elements.release();
  ErasedVec buffer(parts.data, parts.length, parts.capacity, shared_text_type_id(), 1,
                   kSharedStringAlignment, OwnedValueOps::copy_of(shared_string_ops()));
  return Attribute(std::move(buffer), shared_value_new(text));
}

void drop_attribute(Attribute&& attribute) noexcept {
  // An rvalue reference moves nothing by itself; this local takes the contents over and its
  // destructor releases them.
  Attribute dying(std::move(attribute));
}

}  // namespace tessaly
