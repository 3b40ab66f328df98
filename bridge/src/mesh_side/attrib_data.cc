/*
 * Copies the contents of an attribute out through its handle, as flat numeric values or as a flat
 * list of counted string references. Both read-outs take the tuple size from classify_element_type
 * and use with_tuple_size to turn that run-time number into a template argument. A type that does
 * not fit the request gives an empty list, not an error. String results own one reference for each
 * pointer in their list, and the destructor of StringAttribData gives them back.
 */
#include "tessaly/bridge/mesh_side/attrib_data.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "element_type_table.h"
#include "tessaly/values/box.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// A location above CELLVERTEX means that the handle stands for no attribute. The read-outs test
// this first because they dereference handle.attribute without a null test.
bool is_empty_location(const AttribHandle& handle) noexcept {
  return handle.location > CELLVERTEX;
}

// Flattens the elements: 4 elements of 3 floats have 12 bytes each and give 12 values. The
// assertion ties the stored element size to T and K before the bytes are read as T.
template <class T, std::size_t K>
Vec<T> copy_direct_values(const ErasedVec& elements) {
  TESSALY_ASSERT_EQ(elements.element_bytes(), sizeof(T) * K);
  if (elements.length == 0) {
    return {};
  }
  return Vec<T>::copy_of(static_cast<const T*>(elements.data), elements.length * K);
}

// Calls f(std::integral_constant<std::size_t, K>()) with K = k when k is from 1 to 16, so that
// the element loop runs typed; does nothing for any other k.
template <class F, std::size_t... Is>
void with_tuple_size(std::uint64_t k, F&& f, std::index_sequence<Is...> /*K - 1*/) {
  // The fold over || stops at the first match, and the comma turns the call of f into true. For k
  // = 3 it tests 1, 2 and 3, calls f with 3 and tests no further; 0 and 17 match nothing.
  static_cast<void>(
      ((Is + 1 == k && (f(std::integral_constant<std::size_t, Is + 1>()), true)) || ...));
}

template <class F>
void with_tuple_size(std::uint64_t k, F&& f) {
  with_tuple_size(k, std::forward<F>(f), std::make_index_sequence<kMaxTupleSize>());
}

template <class T>
TypedAttribData<T> attrib_data(const AttribHandle& handle) {
  TypedAttribData<T> data;
  if (is_empty_location(handle)) {
    return data;
  }
  const Attribute& attribute = *handle.attribute;
  const ElementTypeId type = attribute.elements().type;
  // The tuple size is set before the type is compared, so it is reported even when no values are
  // copied: triples of doubles read as float give tuple size 3 and an empty list.
  data.tuple_size = readout_detail::classify_element_type(type).tuple_size;
  const std::uint64_t k = data.tuple_size;
  // Values are copied only from direct storage whose type is exactly k components of T; nothing is
  // converted. The test k >= 1 comes first so that no type identity is built for a tuple size of
  // 0.
  if (attribute.kind() == AttribKind::Direct && k >= 1 &&
      type == numeric_type_id(component_of<T>(), static_cast<std::size_t>(k))) {
    with_tuple_size(k, [&](auto tuple_size) {
      data.values = copy_direct_values<T, decltype(tuple_size)::value>(attribute.elements());
    });
  }
  return data;
}

// Writes the tuples one after the other, so string j of element i ends up at i * K + j. If the
// attribute cannot be cloned as tuples of K strings, the list is empty.
template <std::size_t K>
Vec<SharedString*> shared_tuples_flat(const Attribute& attribute) {
  Result<SharedStringTuples<K>, AttribError> tuples = clone_string_tuples<K>(attribute);
  if (tuples.is_err()) {
    return {};
  }
  const SharedStringTuples<K>& list = tuples.value();
  Vec<SharedString*> strings = Vec<SharedString*>::with_capacity(checked_mul(list.size(), K));
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = 0; j < K; ++j) {
      // Each string is retained again because the cloned tuple list drops its own references when
      // this function returns.
      strings.push_back(shared_string_retain(list.at(i, j)));
    }
  }
  return strings;  // the tuple list goes here, with its own references
}

}  // namespace

TypedAttribData<std::int8_t> attrib_data_i8(const AttribHandle& handle) {
  return attrib_data<std::int8_t>(handle);
}
TypedAttribData<std::int32_t> attrib_data_i32(const AttribHandle& handle) {
  return attrib_data<std::int32_t>(handle);
}
TypedAttribData<std::int64_t> attrib_data_i64(const AttribHandle& handle) {
  return attrib_data<std::int64_t>(handle);
}
TypedAttribData<float> attrib_data_f32(const AttribHandle& handle) {
  return attrib_data<float>(handle);
}
TypedAttribData<double> attrib_data_f64(const AttribHandle& handle) {
  return attrib_data<double>(handle);
}

StringAttribData::~StringAttribData() {
  // A string that occurs several times in the list was retained once per occurrence, so it is
  // released as often.
  for (SharedString* string : strings_) {
    shared_string_release(string);
  }
}

std::unique_ptr<StringAttribData> attrib_string_data(const AttribHandle& handle) {
  if (is_empty_location(handle)) {
    return make_box<StringAttribData>(Vec<SharedString*>(), std::uint64_t{0});
  }
  const Attribute& attribute = *handle.attribute;
  const ErasedVec& elements = attribute.elements();
  const std::uint64_t k = readout_detail::classify_element_type(elements.type).tuple_size;
  // Shared text outside direct storage is read here, one string per element, and the tuple size is
  // always 1.
  if (attribute.kind() != AttribKind::Direct && elements.type == shared_text_type_id()) {
    TESSALY_ASSERT_EQ(elements.element_bytes(), kSharedStringElementBytes);
    Vec<SharedString*> strings = Vec<SharedString*>::with_capacity(elements.length);
    for (std::uint64_t i = 0; i < elements.length; ++i) {
      strings.push_back(shared_string_retain(shared_string_at(elements.element(i))));
    }
    return make_box<StringAttribData>(std::move(strings), std::uint64_t{1});
  }
  // Everything else is tried as string tuples. Three floats per element reach clone_string_tuples,
  // are refused for their type, and give no strings with tuple size 3. A type outside the table
  // has k = 0, so nothing is called and the result is empty with tuple size 0.
  Vec<SharedString*> strings;
  with_tuple_size(k, [&](auto tuple_size) {
    strings = shared_tuples_flat<decltype(tuple_size)::value>(attribute);
  });
  return make_box<StringAttribData>(std::move(strings), k);
}

std::uint64_t string_data_len(const StringAttribData& data) noexcept {
  return data.strings().size();
}

std::uint64_t string_data_tuple_size(const StringAttribData& data) noexcept {
  return data.tuple_size();
}

// The index counts strings, not elements, and must be below string_data_len.
std::string_view string_data_get(const StringAttribData& data, std::uint64_t index) {
  return shared_string_text(data.strings()[static_cast<std::size_t>(index)]);
}

// Copies the tuples and takes a reference to every string in them, which the returned list then
// owns. The storage kind is tested before the element type, so an indirect attribute reports the
// kind mismatch whatever its type.
template <std::size_t K>
Result<SharedStringTuples<K>, AttribError> clone_string_tuples(const Attribute& attribute) {
  using Element = typename SharedStringTuples<K>::Element;
  if (attribute.kind() != AttribKind::Direct) {
    return AttribError::kind_mismatch_found_indirect();
  }
  const ErasedVec& elements = attribute.elements();
  constexpr ElementTypeId expected = string_tuple_type_id<K>();
  if (elements.type != expected) {
    return AttribError::type_mismatch(expected, elements.type);
  }
  TESSALY_ASSERT_EQ(elements.element_bytes(), sizeof(Element));
  Vec<Element> tuples = Vec<Element>::with_capacity(elements.length);
  for (std::uint64_t i = 0; i < elements.length; ++i) {
    Element tuple;
    // The stored elements are untyped bytes, so they are copied into a typed tuple rather than
    // read through a cast pointer.
    std::memcpy(&tuple, elements.element(i), sizeof tuple);
    // For K = 1 the element is the string pointer itself; for larger K it is a sequence of K
    // pointers.
    if constexpr (K == 1) {
      shared_string_retain(tuple);
    } else {
      for (SharedString* string : tuple) {
        shared_string_retain(string);
      }
    }
    tuples.push_back(tuple);
  }
  return SharedStringTuples<K>(std::move(tuples));
}

// One instantiation for each tuple size that with_tuple_size can pass on, 1 to 16.
#define TESSALY_CLONE_STRING_TUPLES(K) \
  template Result<SharedStringTuples<K>, AttribError> clone_string_tuples<K>(const Attribute&);
TESSALY_CLONE_STRING_TUPLES(1)
TESSALY_CLONE_STRING_TUPLES(2)
TESSALY_CLONE_STRING_TUPLES(3)
TESSALY_CLONE_STRING_TUPLES(4)
TESSALY_CLONE_STRING_TUPLES(5)
TESSALY_CLONE_STRING_TUPLES(6)
TESSALY_CLONE_STRING_TUPLES(7)
TESSALY_CLONE_STRING_TUPLES(8)
TESSALY_CLONE_STRING_TUPLES(9)
TESSALY_CLONE_STRING_TUPLES(10)
TESSALY_CLONE_STRING_TUPLES(11)
TESSALY_CLONE_STRING_TUPLES(12)
TESSALY_CLONE_STRING_TUPLES(13)
TESSALY_CLONE_STRING_TUPLES(14)
TESSALY_CLONE_STRING_TUPLES(15)
TESSALY_CLONE_STRING_TUPLES(16)
#undef TESSALY_CLONE_STRING_TUPLES

}  // namespace tessaly
