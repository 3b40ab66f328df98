/*
 * Keeps the reference counts of shared texts and supplies the element operations built on them.
 * Copying an element takes a reference and destroying one releases it, so the text itself is not
 * duplicated. Equality, hashing and printing go through the pointer to the text. The table's
 * functions check the lengths they are given before they follow a pointer, and a SharedValue
 * reaches them through its own copy of the table.
 */
#include "tessaly/values/shared_string.h"

#include <limits>
#include <new>

#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"
#include "tessaly/values/text.h"

namespace tessaly {
namespace {

std::atomic<std::uint64_t> live_blocks{0};

constexpr std::uint64_t kMaxStrong =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

using value_ops_detail::check_copy_length;
using value_ops_detail::check_read_only_length;
using value_ops_detail::check_writable_length;

void store_pointer(void* element, SharedString* string) {
  std::memcpy(element, &string, sizeof string);
}

void destroy(void* value, std::uint64_t length) {
  check_writable_length(length, kSharedStringElementBytes);
  shared_string_release(shared_string_at(value));
}

BoxedBytes clone_boxed(const void* value, std::uint64_t length) {
  check_read_only_length(length, kSharedStringElementBytes);
  SharedString* string = shared_string_retain(shared_string_at(value));
  void* block = allocate(kSharedStringElementBytes, kSharedStringAlignment);
  store_pointer(block, string);
  return {block, kSharedStringElementBytes};
}

void assign(void* destination, std::uint64_t destination_length, const void* source,
            std::uint64_t source_length) {
  check_read_only_length(source_length, kSharedStringElementBytes);
  check_writable_length(destination_length, kSharedStringElementBytes);
  // The new reference is taken before the old one is released. If both elements hold the same
  // block with count 1, the count goes 1, 2, 1; in the other order it would reach 0 and free the
  // text still being assigned.
  SharedString* incoming = shared_string_retain(shared_string_at(source));
  shared_string_release(shared_string_at(destination));
  store_pointer(destination, incoming);
}

void copy_construct(const void* source, std::uint64_t source_length, void* destination,
                    std::uint64_t destination_length) {
  check_read_only_length(source_length, kSharedStringElementBytes);
  // The destination is not released, as it holds no value yet and its bytes may be anything.
  SharedString* incoming = shared_string_retain(shared_string_at(source));
  check_copy_length(kSharedStringElementBytes, destination_length);
  store_pointer(destination, incoming);
}

bool equals(const void* first, std::uint64_t first_length, const void* second,
            std::uint64_t second_length) {
  check_read_only_length(first_length, kSharedStringElementBytes);
  check_read_only_length(second_length, kSharedStringElementBytes);
  const SharedString* a = shared_string_at(first);
  const SharedString* b = shared_string_at(second);
  // One shared block settles the answer without reading the text. Separate blocks with the same
  // bytes are equal too, which agrees with `hash`, since that feeds the text and not the pointer.
  return a == b || shared_string_text(a) == shared_string_text(b);
}

void hash(const void* value, std::uint64_t length, Hasher& hasher) {
  check_read_only_length(length, kSharedStringElementBytes);
  hash_text(hasher, shared_string_text(shared_string_at(value)));
}

bool format(const void* value, std::uint64_t length, TextSink& sink) {
  check_read_only_length(length, kSharedStringElementBytes);
  return write_quoted(sink, shared_string_text(shared_string_at(value)));
}

constexpr ValueOps kSharedStringOps = {
    &destroy, &clone_boxed, &assign, &copy_construct, &equals, &hash, &format,
};

}  // namespace

SharedString* shared_string_new(ByteString text) {
  auto* string = static_cast<SharedString*>(allocate(sizeof(SharedString), alignof(SharedString)));
  const RawParts<std::uint8_t> parts = text.release();
  new (string) SharedString{{1}, {1}, parts.data, parts.capacity, parts.length};
  live_blocks.fetch_add(1, std::memory_order_relaxed);
  return string;
}

SharedString* shared_string_copy(std::string_view text) {
  return shared_string_new(byte_string_copy(text));
}

SharedString* shared_string_retain(SharedString* string) {
  const std::uint64_t before = string->strong.fetch_add(1, std::memory_order_relaxed);
  // `before` is the count ahead of the increment: 2^63 - 2 passes and leaves the maximum, 2^63 - 1
  // ends the process.
  if (before >= kMaxStrong) {
    TESSALY_FATAL("reference count of a shared string overflowed");
  }
  return string;
}

void shared_string_release(SharedString* string) noexcept {
  // fetch_sub returns the old count, so 2 means a holder remains and 1 means this was the last.
  // The release order pairs with the acquire fence below: what other holders did with the block
  // happens before it is freed.
  if (string->strong.fetch_sub(1, std::memory_order_release) != 1) {
    return;
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  // The buffer is given back by its capacity, the size it was allocated with, and not by the text
  // length.
  if (string->text_capacity != 0) {
    deallocate(string->text_data, string->text_capacity, 1);
  }
  if (string->weak.fetch_sub(1, std::memory_order_release) == 1) {
    std::atomic_thread_fence(std::memory_order_acquire);
    string->~SharedString();
    deallocate(string, sizeof(SharedString), alignof(SharedString));
    live_blocks.fetch_sub(1, std::memory_order_relaxed);
  }
}

std::uint64_t shared_string_live_count() noexcept {
  return live_blocks.load(std::memory_order_relaxed);
}

const ValueOps& shared_string_ops() noexcept {
  return kSharedStringOps;
}

void SharedValue::release() noexcept {
  // The table marks a live value, so a second release, or one after a move, does nothing.
  if (!ops) {
    return;
  }
  ops->destroy(bytes(), kSharedStringElementBytes);
  ops.reset();
  value = nullptr;
}

SharedValue shared_value_new(SharedString* reference) {
  return SharedValue(reference, shared_text_type_id(), kSharedStringAlignment,
                     OwnedValueOps::copy_of(shared_string_ops()));
}

}  // namespace tessaly
