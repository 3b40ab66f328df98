// Values whose type is known only at run time: the table of their operations, the element
// buffer and the single owned value.
//
// Why a table of function pointers. An attribute's element type is picked at run time from 80
// numeric types and shared text, and the code that holds the elements (attributes, the
// dictionaries, the boundary to the host) must destroy, copy, compare, hash and print them
// without knowing the type. A ValueOps table is a plain struct of function pointers, one per
// operation, filled once per type from one template:
//   - one indirection per operation, the same cost as a virtual call but with no object header
//     and no class per type: the 80 numeric tables come from value_ops<T,K>, shared text has one
//     more (shared_string.h);
//   - a table is plain data: it can be copied to the heap, handed across a C boundary, and
//     compared slot by slot in tests;
//   - code that holds elements carries (bytes, length, type identity, table) and dispatches once
//     per attribute, then loops; nothing is virtual per element.
// Every operation takes element bytes as (pointer, length) and checks each length against the
// type's element size before it touches any byte: a table used with the bytes of another type
// ends the process instead of reading past them.
//
// Tables are not shared: every holder of element bytes owns a heap copy of its table
// (OwnedValueOps), freed after the values it served.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tessaly/values/alloc.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/text.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {

// What a value's hash operation feeds. The hash tables that ask for a hash provide one; see
// hashing.h for the keyed hasher of the mesh side.
class Hasher {
 public:
  // Feeds `length` bytes as one sequence.
  virtual void write(const std::uint8_t* bytes, std::size_t length) = 0;
  // Feeds one byte.
  virtual void write_u8(std::uint8_t byte) = 0;

 protected:
  ~Hasher() = default;
};

// Feeds a text as the mesh side's tables hash one (the shared-text `hash`, the cache's lookup of
// a borrowed text, attribute names): its bytes as one sequence, then the one byte 0xFF, so that
// a text and its prefix hash apart. Whatever hashes texts goes through here, so that a borrowed
// text and a shared one holding the same bytes always hash alike.
inline void hash_text(Hasher& hasher, std::string_view text) {
  hasher.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  hasher.write_u8(0xFF);
}

// A heap block returned by clone_boxed: `length` bytes owned by the caller.
struct BoxedBytes {
  void* data;
  std::uint64_t length;
};

// The operations of one element type on raw element bytes, in slot order.
struct ValueOps {
  // Ends the value's ownership of anything it holds. Writable check of the value.
  void (*destroy)(void* value, std::uint64_t length);
  // A new heap block holding a copy of the value (aligned as the type), owned by the caller.
  // Read-only check of the value.
  BoxedBytes (*clone_boxed)(const void* value, std::uint64_t length);
  // Replaces the destination's value by a copy of the source's. Read-only check of the source,
  // then writable check of the destination.
  void (*assign)(void* destination, std::uint64_t destination_length, const void* source,
                 std::uint64_t source_length);
  // Writes a copy of the source into the destination, which holds no value yet. Read-only check
  // of the source, then the copy check of the destination.
  void (*copy_construct)(const void* source, std::uint64_t source_length, void* destination,
                         std::uint64_t destination_length);
  // Element equality. Read-only checks of the first, then of the second.
  bool (*equals)(const void* first, std::uint64_t first_length, const void* second,
                 std::uint64_t second_length);
  // Feeds the value to a hasher. Null in the numeric tables, which have six slots.
  void (*hash)(const void* value, std::uint64_t length, Hasher& hasher);
  // Writes the value's text form; false when the sink refused a write (nothing after the
  // refused piece is written). Read-only check of the value.
  bool (*format)(const void* value, std::uint64_t length, TextSink& sink);
};

// The number of slots a table fills: 6 for the numeric types, 7 for shared text.
constexpr std::size_t value_ops_slot_count(const ValueOps& ops) {
  return ops.hash ? 7 : 6;
}

// A holder's own heap copy of a table. Move-only; frees the copy when it goes.
class OwnedValueOps {
 public:
  OwnedValueOps() noexcept = default;

  // A new heap copy of `table`. A failed allocation is fatal.
  static OwnedValueOps copy_of(const ValueOps& table);

  OwnedValueOps(const OwnedValueOps&) = delete;
  OwnedValueOps& operator=(const OwnedValueOps&) = delete;
  OwnedValueOps(OwnedValueOps&& other) noexcept : table_(std::exchange(other.table_, nullptr)) {}
  OwnedValueOps& operator=(OwnedValueOps&& other) noexcept {
    if (this != &other) {
      reset();
      table_ = std::exchange(other.table_, nullptr);
    }
    return *this;
  }
  ~OwnedValueOps() { reset(); }

  // Frees the copy now; the handle is empty afterwards.
  void reset() noexcept;

  const ValueOps* get() const noexcept { return table_; }
  const ValueOps& operator*() const noexcept { return *table_; }
  const ValueOps* operator->() const noexcept { return table_; }
  explicit operator bool() const noexcept { return table_ != nullptr; }

 private:
  ValueOps* table_ = nullptr;
};

namespace value_ops_detail {

// The length checks. Each ends the process with the equality-assertion message (the given
// length as left, the element size as right), or for the copy check with "source slice length
// (E) does not match destination slice length (N)".
void check_writable_length(std::uint64_t given, std::uint64_t element_bytes);
void check_read_only_length(std::uint64_t given, std::uint64_t element_bytes);
void check_copy_length(std::uint64_t element_bytes, std::uint64_t destination_length);

// The text of one component.
bool format_component(TextSink& sink, std::int8_t value);
bool format_component(TextSink& sink, std::int32_t value);
bool format_component(TextSink& sink, std::int64_t value);
bool format_component(TextSink& sink, float value);
bool format_component(TextSink& sink, double value);

template <class T, std::size_t K>
struct NumericOps {
  static constexpr std::uint64_t kBytes = sizeof(T) * K;

  static T component(const void* value, std::size_t index) {
    T c;
    std::memcpy(&c, static_cast<const unsigned char*>(value) + index * sizeof(T), sizeof(T));
    return c;
  }

  static void destroy(void* /*value*/, std::uint64_t length) {
    check_writable_length(length, kBytes);
  }

  static BoxedBytes clone_boxed(const void* value, std::uint64_t length) {
    check_read_only_length(length, kBytes);
    void* block = allocate(kBytes, alignof(T));
    std::memcpy(block, value, kBytes);
    return {block, kBytes};
  }

  static void assign(void* destination, std::uint64_t destination_length, const void* source,
                     std::uint64_t source_length) {
    check_read_only_length(source_length, kBytes);
    check_writable_length(destination_length, kBytes);
    std::memmove(destination, source, kBytes);
  }

  static void copy_construct(const void* source, std::uint64_t source_length, void* destination,
                             std::uint64_t destination_length) {
    check_read_only_length(source_length, kBytes);
    check_copy_length(kBytes, destination_length);
    std::memmove(destination, source, kBytes);
  }

  static bool equals(const void* first, std::uint64_t first_length, const void* second,
                     std::uint64_t second_length) {
    check_read_only_length(first_length, kBytes);
    check_read_only_length(second_length, kBytes);
    if constexpr (std::is_floating_point_v<T>) {
      for (std::size_t i = 0; i < K; ++i) {
        if (!(component(first, i) == component(second, i))) {
          return false;
        }
      }
      return true;
    } else {
      return std::memcmp(first, second, kBytes) == 0;
    }
  }

  static bool format(const void* value, std::uint64_t length, TextSink& sink) {
    check_read_only_length(length, kBytes);
    if constexpr (K == 1) {
      return format_component(sink, component(value, 0));
    } else {
      if (!sink.write("[")) {
        return false;
      }
      for (std::size_t i = 0; i < K; ++i) {
        if (i != 0 && !sink.write(", ")) {
          return false;
        }
        if (!format_component(sink, component(value, i))) {
          return false;
        }
      }
      return sink.write("]");
    }
  }
};

}  // namespace value_ops_detail

// The six-slot table of the K-tuple of T (the scalar T when K = 1), for T one of int8_t,
// int32_t, int64_t, float, double and K from 1 to 16. Equality is IEEE comparison per component
// for floats (NaN unequal to itself, +0 equal to -0) and byte equality for integers; the text
// is the component's text for K = 1 and "[a, b, c]" otherwise.
template <class T, std::size_t K>
inline constexpr ValueOps value_ops = {
    &value_ops_detail::NumericOps<T, K>::destroy,
    &value_ops_detail::NumericOps<T, K>::clone_boxed,
    &value_ops_detail::NumericOps<T, K>::assign,
    &value_ops_detail::NumericOps<T, K>::copy_construct,
    &value_ops_detail::NumericOps<T, K>::equals,
    nullptr,
    &value_ops_detail::NumericOps<T, K>::format,
};

// An element buffer whose element type is known only at run time.
//
// Element i occupies the element_bytes() bytes from offset i * element_bytes(); elements 0 to
// length - 1 hold live values. The block holds capacity * element_bytes() bytes aligned to
// `alignment`, or there is no block when that product is zero. The buffer owns its block, its
// elements and its table: when it goes, drop_erased_vec runs.
struct ErasedVec {
  void* data = nullptr;
  std::uint64_t length = 0;
  std::uint64_t capacity = 0;
  ElementTypeId type{0};
  std::uint64_t size_in_units = 0;  // element bytes / alignment
  std::uint64_t alignment = 0;      // bytes, a power of two from 1 to 2^29
  OwnedValueOps ops;

  ErasedVec() noexcept = default;
  // Takes over `data` (a block from tessaly::allocate with the size and alignment above, or
  // null), its `length` live elements and `ops`.
  ErasedVec(void* data, std::uint64_t length, std::uint64_t capacity, ElementTypeId type,
            std::uint64_t size_in_units, std::uint64_t alignment, OwnedValueOps ops) noexcept
      : data(data),
        length(length),
        capacity(capacity),
        type(type),
        size_in_units(size_in_units),
        alignment(alignment),
        ops(std::move(ops)) {}

  ErasedVec(const ErasedVec&) = delete;
  ErasedVec& operator=(const ErasedVec&) = delete;
  ErasedVec(ErasedVec&& other) noexcept { take(other); }
  ErasedVec& operator=(ErasedVec&& other) noexcept;
  ~ErasedVec();

  std::uint64_t element_bytes() const noexcept { return size_in_units * alignment; }

  // The bytes of element `index`; an index at or past the length is fatal.
  void* element(std::uint64_t index);
  const void* element(std::uint64_t index) const;

 private:
  void take(ErasedVec& other) noexcept;
};

// Releases the storage block of `buffer` by its alignment class: capacity * element bytes with
// the buffer's alignment, nothing when that is zero. Destroys no element, frees no table and
// changes no field: it is one step of drop_erased_vec. An alignment that is not a power of two
// from 1 to 2^29 is fatal ("internal error: entered unreachable code: Unsupported alignment
// detected"), also when there is nothing to release.
void release_erased_buffer(const ErasedVec& buffer);

// Destroys the elements with the buffer's own `destroy` (element 0 first), releases the block
// (release_erased_buffer) and frees the table, in that order; the buffer is empty afterwards. A
// buffer without a table (moved from, or never filled) is left alone. An element size of zero is
// fatal. The buffer's destructor calls this.
void drop_erased_vec(ErasedVec& buffer) noexcept;

// One owned value of a run-time type: a block of exactly `byte_size` bytes aligned to
// `alignment` (no block when the size is zero), and the value's own table. When it goes,
// release_erased_value runs.
struct ErasedValue {
  void* bytes = nullptr;
  std::uint64_t byte_size = 0;
  ElementTypeId type{0};
  std::uint64_t alignment = 0;
  OwnedValueOps ops;

  ErasedValue() noexcept = default;
  // Takes over `bytes` (a block from tessaly::allocate of `byte_size` bytes and `alignment`, or
  // null for size 0) and `ops`.
  ErasedValue(void* bytes, std::uint64_t byte_size, ElementTypeId type, std::uint64_t alignment,
              OwnedValueOps ops) noexcept
      : bytes(bytes), byte_size(byte_size), type(type), alignment(alignment), ops(std::move(ops)) {}

  ErasedValue(const ErasedValue&) = delete;
  ErasedValue& operator=(const ErasedValue&) = delete;
  ErasedValue(ErasedValue&& other) noexcept { take(other); }
  ErasedValue& operator=(ErasedValue&& other) noexcept;
  ~ErasedValue();

 private:
  void take(ErasedValue& other) noexcept;
};

// A value of `byte_size` zero bytes with alignment `alignment`, its type `type` and a copy of
// `table`. A failed allocation is fatal.
ErasedValue erased_value_zeroed(std::uint64_t byte_size, ElementTypeId type,
                                std::uint64_t alignment, const ValueOps& table);

// Destroys the value with its own `destroy` (its bytes and byte size), releases its block by
// alignment class (nothing when there is no block) and frees its table; the value is empty
// afterwards. A value without a table is left alone. An alignment outside the classes is fatal
// ("internal error: entered unreachable code: Unsupported alignment detected"), also when there
// is nothing to release. The value's destructor calls this.
void release_erased_value(ErasedValue& value) noexcept;

}  // namespace tessaly
