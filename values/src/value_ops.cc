/*
 * Manages buffers and single values whose element type is known only at run time, working through
 * an owned table of operations. That table also marks ownership: releasing does nothing once it is
 * gone, and otherwise destroys the contents, frees the storage with its size and alignment, and
 * then resets the table. Move assignment releases the target before taking over the source's
 * fields. Mismatched lengths, indexes past the end and unsupported alignments are fatal.
 */
#include "tessaly/values/value_ops.h"

#include <cinttypes>

#include "tessaly/values/fatal.h"
#include "tessaly/values/vec.h"

namespace tessaly {
namespace value_ops_detail {

void check_writable_length(std::uint64_t given, std::uint64_t element_bytes) {
  TESSALY_ASSERT_EQ(given, element_bytes);
}

void check_read_only_length(std::uint64_t given, std::uint64_t element_bytes) {
  TESSALY_ASSERT_EQ(given, element_bytes);
}

// The lengths must be equal, so a source of 8 bytes is refused for a destination of 12 just as one
// of 12 is for a destination of 8.
void check_copy_length(std::uint64_t element_bytes, std::uint64_t destination_length) {
  if (element_bytes != destination_length) {
    TESSALY_FATAL("source slice length (%" PRIu64
                  ") does not match destination slice length (%" PRIu64 ")",
                  element_bytes, destination_length);
  }
}

bool format_component(TextSink& sink, std::int8_t value) {
  // The cast picks the signed overload; a bare int8_t converts equally well to int64_t and
  // uint64_t, so the call would be ambiguous.
  return write_decimal(sink, static_cast<std::int64_t>(value));
}
bool format_component(TextSink& sink, std::int32_t value) {
  return write_decimal(sink, static_cast<std::int64_t>(value));
}
bool format_component(TextSink& sink, std::int64_t value) {
  return write_decimal(sink, value);
}
bool format_component(TextSink& sink, float value) {
  return write_f32(sink, value);
}
bool format_component(TextSink& sink, double value) {
  return write_f64(sink, value);
}

}  // namespace value_ops_detail

namespace {

constexpr std::uint64_t kMaxAlignment = std::uint64_t{1} << 29;

bool is_alignment_class(std::uint64_t alignment) {
  // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero
  // would pass that test too, hence its own check.
  return alignment != 0 && alignment <= kMaxAlignment && (alignment & (alignment - 1)) == 0;
}

}  // namespace

OwnedValueOps OwnedValueOps::copy_of(const ValueOps& table) {
  OwnedValueOps owned;
  owned.table_ = static_cast<ValueOps*>(allocate(sizeof(ValueOps), alignof(ValueOps)));
  *owned.table_ = table;
  return owned;
}

void OwnedValueOps::reset() noexcept {
  if (table_ != nullptr) {
    deallocate(table_, sizeof(ValueOps), alignof(ValueOps));
    table_ = nullptr;
  }
}

// Overwrites the fields without releasing what they held, so an object that owns something must be
// dropped first, as the move assignment does.
void ErasedVec::take(ErasedVec& other) noexcept {
  data = std::exchange(other.data, nullptr);
  length = std::exchange(other.length, 0);
  capacity = std::exchange(other.capacity, 0);
  type = std::exchange(other.type, ElementTypeId{0});
  size_in_units = std::exchange(other.size_in_units, 0);
  alignment = std::exchange(other.alignment, 0);
  ops = std::move(other.ops);
}

ErasedVec& ErasedVec::operator=(ErasedVec&& other) noexcept {
  // Without this test a self-assignment would destroy and free the very elements it is about to
  // take.
  if (this != &other) {
    drop_erased_vec(*this);
    take(other);
  }
  return *this;
}

ErasedVec::~ErasedVec() {
  drop_erased_vec(*this);
}

void* ErasedVec::element(std::uint64_t index) {
  return const_cast<void*>(std::as_const(*this).element(index));
}

const void* ErasedVec::element(std::uint64_t index) const {
  if (index >= length) {
    fatal_index_out_of_bounds(__FILE__, __LINE__, length, index);
  }
  return static_cast<const unsigned char*>(data) + index * element_bytes();
}

void release_erased_buffer(const ErasedVec& buffer) {
  if (!is_alignment_class(buffer.alignment)) {
    TESSALY_FATAL("internal error: entered unreachable code: Unsupported alignment detected");
  }
  // Storage is counted in units of the alignment: a capacity of 4 with 3 units per element at
  // alignment 8 gives 12 units, so 96 bytes go back.
  const std::uint64_t units = buffer.capacity * buffer.size_in_units;
  if (units == 0) {
    return;
  }
  deallocate(buffer.data, units * buffer.alignment, buffer.alignment);
}

void drop_erased_vec(ErasedVec& buffer) noexcept {
  if (!buffer.ops) {
    return;
  }
  const std::uint64_t element_bytes = buffer.element_bytes();
  TESSALY_CHECK(element_bytes != 0, "element size of an element buffer is zero");
  auto* bytes = static_cast<unsigned char*>(buffer.data);
  // Only the first `length` slots are destroyed; spare capacity is just freed with the block.
  for (std::uint64_t i = 0; i < buffer.length; ++i) {
    buffer.ops->destroy(bytes + i * element_bytes, element_bytes);
  }
  release_erased_buffer(buffer);
  // With the table gone, a later drop, such as the destructor's, returns at once instead of
  // freeing the block again.
  buffer.ops.reset();
  buffer.data = nullptr;
  buffer.length = 0;
  buffer.capacity = 0;
}

void ErasedValue::take(ErasedValue& other) noexcept {
  bytes = std::exchange(other.bytes, nullptr);
  byte_size = std::exchange(other.byte_size, 0);
  type = std::exchange(other.type, ElementTypeId{0});
  alignment = std::exchange(other.alignment, 0);
  ops = std::move(other.ops);
}

ErasedValue& ErasedValue::operator=(ErasedValue&& other) noexcept {
  if (this != &other) {
    release_erased_value(*this);
    take(other);
  }
  return *this;
}

ErasedValue::~ErasedValue() {
  release_erased_value(*this);
}

ErasedValue erased_value_zeroed(std::uint64_t byte_size, ElementTypeId type,
                                std::uint64_t alignment, const ValueOps& table) {
  // A value of size zero gets no block. Release still calls destroy on it, with a null pointer and
  // size 0, but skips the deallocation.
  void* bytes = byte_size == 0 ? nullptr : allocate_zeroed(byte_size, alignment);
  return ErasedValue(bytes, byte_size, type, alignment, OwnedValueOps::copy_of(table));
}

void release_erased_value(ErasedValue& value) noexcept {
  if (!value.ops) {
    return;
  }
  value.ops->destroy(value.bytes, value.byte_size);
  if (!is_alignment_class(value.alignment)) {
    TESSALY_FATAL("internal error: entered unreachable code: Unsupported alignment detected");
  }
  if (value.bytes != nullptr && value.byte_size != 0) {
    deallocate(value.bytes, value.byte_size, value.alignment);
  }
  value.ops.reset();
  value.bytes = nullptr;
  value.byte_size = 0;
}

}  // namespace tessaly
