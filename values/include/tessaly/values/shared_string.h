// Shared texts: the element type of string attributes.
//
// One text used by many elements of a mesh is stored once, in a SharedString with an atomic
// reference count; an element is 8 bytes holding one pointer to it and owns the one reference
// that the pointer stands for. Shared text is a run-time element type like the numeric ones
// (value_ops.h): it has its own identity, shared_text_type_id(), and a seven-slot table,
// shared_string_ops(), whose `hash` lets the per-mesh cache of texts intern equal texts.
//
// Reference rules: making a SharedString gives its maker the first reference; every holder
// (element slot, SharedValue, cache entry, read-out list) owns exactly one reference and
// releases it once; the block and its text go with the last reference. Counts are atomic, the
// text is immutable, so references may be taken and released on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "tessaly/values/byte_string.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/value_ops.h"

namespace tessaly {

// One heap block: the counts, then the text (data, capacity, length in bytes). An empty text
// owns no buffer.
struct SharedString {
  std::atomic<std::uint64_t> strong;  // references held; stays within the signed 64-bit range
  std::atomic<std::uint64_t> weak;    // 1 while any reference lives; nothing makes weak ones
  std::uint8_t* text_data;
  std::uint64_t text_capacity;
  std::uint64_t text_length;
};

// A new block holding `text` (its buffer taken over, not copied), with both counts 1. The caller
// owns that first reference. A failed allocation is fatal.
SharedString* shared_string_new(ByteString text);

// A new block holding a copy of `text`, as shared_string_new.
SharedString* shared_string_copy(std::string_view text);

// Takes one more reference and returns `string`. A count that would leave the signed 64-bit
// range is fatal.
SharedString* shared_string_retain(SharedString* string);

// Releases one reference; the last one frees the text buffer and then the block.
void shared_string_release(SharedString* string) noexcept;

inline std::string_view shared_string_text(const SharedString* string) noexcept {
  return {reinterpret_cast<const char*>(string->text_data),
          static_cast<std::size_t>(string->text_length)};
}

inline std::uint64_t shared_string_strong_count(const SharedString* string) noexcept {
  return string->strong.load(std::memory_order_acquire);
}

// The number of SharedString blocks alive in the process, made and not yet freed. For tests
// that check that every text went with its last holder.
std::uint64_t shared_string_live_count() noexcept;

// The seven-slot table of shared text (`hash` feeds the text bytes, then the one byte 0xFF;
// `format` writes the quoted form of the text). Its element is 8 bytes, alignment 8.
const ValueOps& shared_string_ops() noexcept;

inline constexpr std::uint64_t kSharedStringElementBytes = 8;
inline constexpr std::uint64_t kSharedStringAlignment = 8;

// Reads the SharedString pointer held in 8 element bytes.
inline SharedString* shared_string_at(const void* element) noexcept {
  SharedString* string;
  std::memcpy(&string, element, sizeof string);
  return string;
}

// One free-standing shared-text value: one reference (its 8 value bytes), the shared-text
// identity, alignment 8 and the value's own copy of shared_string_ops(). When it goes, its own
// `destroy` releases the reference and then its table is freed. Move-only.
struct SharedValue {
  SharedString* value = nullptr;
  ElementTypeId type{0};
  std::uint64_t alignment = 0;
  OwnedValueOps ops;

  SharedValue() noexcept = default;
  // Takes over `value` and `ops`.
  SharedValue(SharedString* value, ElementTypeId type, std::uint64_t alignment,
              OwnedValueOps ops) noexcept
      : value(value), type(type), alignment(alignment), ops(std::move(ops)) {}

  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;
  SharedValue(SharedValue&& other) noexcept { take(other); }
  SharedValue& operator=(SharedValue&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~SharedValue() { release(); }

  // The value's 8 bytes, as its table's operations take them.
  void* bytes() noexcept { return &value; }
  const void* bytes() const noexcept { return &value; }

  // Destroys the value now (its own `destroy` with length 8, then its table); the value is empty
  // afterwards. An empty value is left alone.
  void release() noexcept;

 private:
  void take(SharedValue& other) noexcept {
    value = std::exchange(other.value, nullptr);
    type = std::exchange(other.type, ElementTypeId{0});
    alignment = std::exchange(other.alignment, 0);
    ops = std::move(other.ops);
  }
};

// A value that takes over the one reference `reference`, with a fresh copy of the table.
SharedValue shared_value_new(SharedString* reference);

}  // namespace tessaly
