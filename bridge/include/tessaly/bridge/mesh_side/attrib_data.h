// The values of one attribute, read out for the host side.
//
// Numeric attributes come out as one flat list of components with the tuple size
// (TypedAttribData), string attributes as a list of counted text references with the tuple size
// (StringAttribData). Neither read-out fails towards the host side: an attribute that is not of
// the asked kind or type gives an empty list that still carries its tuple size, so the host side
// can create its attribute all the same and simply write nothing.
//
// Tuple sizes come from the element type identity by one fixed table of 86 identities: the 80
// numeric element types (K 1 to 16 of five component types), the five 1-tuple identities
// (tuple size 1) and shared text (1); every other identity has tuple size 0.
//
// Results are fresh copies owned by the receiver and refer neither to the mesh nor to the
// attribute: texts are shared, each entry holding one reference of its own, so a string result
// stays readable after its mesh is gone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "tessaly/bridge/mesh_side/attrib_iter.h"
#include "tessaly/meshlib/attrib_error.h"
#include "tessaly/meshlib/attribute.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/result.h"
#include "tessaly/values/shared_string.h"
#include "tessaly/values/vec.h"

namespace tessaly {

// The values of a numeric attribute: component j of element e at e * tuple_size + j.
template <class T>
struct TypedAttribData {
  Vec<T> values;                 // n * tuple_size values, or none
  std::uint64_t tuple_size = 0;  // 0 to 16
};

// The values of the handle's attribute when it is Direct and of K-tuples of the function's
// component type (the scalar for K = 1; the 1-tuple identity does not count), copied bit for
// bit; an empty list otherwise. The tuple size is that of the attribute's element type in any
// case (0 for a handle at kEmptyAttribLocation, whose attribute is not looked at).
TypedAttribData<std::int8_t> attrib_data_i8(const AttribHandle& handle);
TypedAttribData<std::int32_t> attrib_data_i32(const AttribHandle& handle);
TypedAttribData<std::int64_t> attrib_data_i64(const AttribHandle& handle);
TypedAttribData<float> attrib_data_f32(const AttribHandle& handle);
TypedAttribData<double> attrib_data_f64(const AttribHandle& handle);

// The texts of a string attribute: entry e * tuple_size + j is component j of element e, each
// entry one counted reference. Releasing the data releases each reference in list order.
class StringAttribData {
 public:
  // Takes over the references in `strings`.
  StringAttribData(Vec<SharedString*> strings, std::uint64_t tuple_size) noexcept
      : strings_(std::move(strings)), tuple_size_(tuple_size) {}
  StringAttribData(const StringAttribData&) = delete;
  StringAttribData& operator=(const StringAttribData&) = delete;
  ~StringAttribData();

  const Vec<SharedString*>& strings() const noexcept { return strings_; }
  std::uint64_t tuple_size() const noexcept { return tuple_size_; }

 private:
  Vec<SharedString*> strings_;
  std::uint64_t tuple_size_;
};

// A new box with the texts of the handle's attribute, owned by the caller:
//   - shared text (Indirect or Direct): one entry per element in element order, tuple size 1;
//   - a numeric element type: no entries, its tuple size;
//   - any other element type, or a handle at kEmptyAttribLocation: no entries, tuple size 0.
// Errors of clone_string_tuples are dropped; nothing is printed.
std::unique_ptr<StringAttribData> attrib_string_data(const AttribHandle& handle);

// The number of entries.
std::uint64_t string_data_len(const StringAttribData& data) noexcept;
// The tuple size the entries were read with.
std::uint64_t string_data_tuple_size(const StringAttribData& data) noexcept;
// A view of the text of entry `index`, valid until `data` is released. An index at or past the
// number of entries is fatal ("index out of bounds: the len is N but the index is I").
std::string_view string_data_get(const StringAttribData& data, std::uint64_t index);

// The identity of the K-tuple of shared texts, K from 2 to 16: an element type that nothing
// creates, distinct from every identity of element_type.h.
constexpr ElementTypeId shared_text_tuple_type_id(std::size_t k) {
  return {element_type_detail::mix(element_type_detail::kNumericSeed | 0xff00u |
                                   static_cast<std::uint64_t>(k))};
}

// The identity clone_string_tuples<K> accepts: shared text for K = 1, its K-tuple otherwise.
template <std::size_t K>
constexpr ElementTypeId string_tuple_type_id() {
  static_assert(K >= 1 && K <= kMaxTupleSize, "tuple sizes run from 1 to 16");
  return K == 1 ? shared_text_type_id() : shared_text_tuple_type_id(K);
}

// K-tuples of text references, each reference owned by the list and released with it.
template <std::size_t K>
class SharedStringTuples {
 public:
  using Element = Tuple<SharedString*, K>;

  explicit SharedStringTuples(Vec<Element> tuples) noexcept : tuples_(std::move(tuples)) {}
  SharedStringTuples(SharedStringTuples&&) noexcept = default;
  SharedStringTuples& operator=(SharedStringTuples&& other) noexcept {
    if (this != &other) {
      release_all();
      tuples_ = std::move(other.tuples_);
    }
    return *this;
  }
  ~SharedStringTuples() { release_all(); }

  std::size_t size() const noexcept { return tuples_.size(); }
  // Reference j of tuple `index`; borrowed from the list.
  SharedString* at(std::size_t index, std::size_t j) const {
    if constexpr (K == 1) {
      static_cast<void>(j);
      return tuples_[index];
    } else {
      return tuples_[index][j];
    }
  }

 private:
  void release_all() noexcept {
    for (std::size_t i = 0; i < tuples_.size(); ++i) {
      for (std::size_t j = 0; j < K; ++j) {
        shared_string_release(at(i, j));
      }
    }
    tuples_ = Vec<Element>();
  }

  Vec<Element> tuples_;
};

// The attribute's K-tuples of texts, one tuple per element in element order, each reference
// counted once more; or KindMismatchFoundIndirect when the attribute is not Direct (tested
// first), or TypeMismatch {expected: string_tuple_type_id<K>(), actual: the attribute's} for
// another element type. The attribute is not changed.
template <std::size_t K>
Result<SharedStringTuples<K>, AttribError> clone_string_tuples(const Attribute& attribute);

}  // namespace tessaly
