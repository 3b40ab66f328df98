// Attributes for read-out and transfer tests: numeric and string attributes stored straight into
// a mesh's dictionaries, and attributes of element types that no add operation makes (the
// 1-tuple identities, identities outside the known table, Direct shared text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/bridge/mesh_side/attrib_data.h"
#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/attribute.h"
#include "tessaly/meshlib/value_cache.h"
#include "tessaly/testing/element_types.h"
#include "tessaly/values/byte_string.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/shared_string.h"
#include "tessaly/values/span.h"
#include "tessaly/values/vec.h"

namespace tessaly::testing {

template <class T>
Vec<T> vec_of(const std::vector<T>& values) {
  return Vec<T>::copy_of(values.data(), values.size());
}

template <class T>
std::vector<T> items(const Vec<T>& values) {
  return std::vector<T>(values.begin(), values.end());
}

// A handle on `attribute` as an iterator at `location` would make it.
inline AttribHandle handle_on(const Attribute& attribute, std::uint8_t location = VERTEX) {
  AttribHandle handle;
  handle.attribute = &attribute;
  handle.location = location;
  return handle;
}

namespace mesh_attribs_detail {

template <class T, class F, std::size_t... Is>
void for_each_tuple_size(F& f, std::index_sequence<Is...> /*K - 1*/) {
  (f(ElementType<T, Is + 1>()), ...);
}

}  // namespace mesh_attribs_detail

// Calls f(ElementType<T, K>()) for each of the 80 numeric element types.
template <class F>
void for_each_numeric_element_type(F&& f) {
  const auto ks = std::make_index_sequence<kMaxTupleSize>();
  mesh_attribs_detail::for_each_tuple_size<std::int8_t>(f, ks);
  mesh_attribs_detail::for_each_tuple_size<std::int32_t>(f, ks);
  mesh_attribs_detail::for_each_tuple_size<std::int64_t>(f, ks);
  mesh_attribs_detail::for_each_tuple_size<float>(f, ks);
  mesh_attribs_detail::for_each_tuple_size<double>(f, ks);
}

// Stores a numeric attribute of K-tuples of T under `name`.
template <class T, std::size_t K>
Attribute& add_numeric(AttribDict& dict, std::string_view name,
                       const std::vector<Tuple<T, K>>& values) {
  return attrib_dict_insert_new(dict, byte_string_copy(name),
                                new_direct_attribute<T, K>(vec_of(values)));
}

// Stores an Indirect string attribute with one text per element, interned through `cache`.
inline Attribute& add_strings(AttribDict& dict, AttribValueCache& cache, std::string_view name,
                              const std::vector<std::string_view>& texts) {
  Attribute& stored = attrib_dict_insert_new(
      dict, byte_string_copy(name), new_shared_string_attribute(texts.size(), ByteString()));
  std::vector<std::int64_t> indices;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    indices.push_back(static_cast<std::int64_t>(i));
  }
  const auto assigned = assign_shared_strings(stored, {indices.data(), indices.size()},
                                              {texts.data(), texts.size()}, cache);
  EXPECT_TRUE(assigned.is_ok());
  return stored;
}

// A Direct attribute of K-tuples of T under an identity of the caller's choosing (the 1-tuple
// identity, or one outside every table), with the K-tuple's own value operations.
template <class T, std::size_t K>
Attribute retyped_attribute(const std::vector<Tuple<T, K>>& values, ElementTypeId type) {
  Vec<Tuple<T, K>> elements = vec_of(values);
  elements.reserve(1);
  const RawParts<Tuple<T, K>> parts = elements.release();
  ErasedVec buffer(parts.data, parts.length, parts.capacity, type, K, sizeof(T),
                   OwnedValueOps::copy_of(value_ops<T, K>));
  return Attribute(std::move(buffer),
                   erased_value_zeroed(K * sizeof(T), type, sizeof(T), value_ops<T, K>));
}

namespace mesh_attribs_detail {

template <std::size_t K>
void destroy_texts(void* value, std::uint64_t length) {
  EXPECT_EQ(length, 8 * K);
  for (std::size_t j = 0; j < K; ++j) {
    shared_string_release(shared_string_at(static_cast<unsigned char*>(value) + 8 * j));
  }
}

// The table of a K-tuple of texts: only `destroy` is ever called on it in these tests.
template <std::size_t K>
ValueOps text_tuple_ops() {
  ValueOps ops = shared_string_ops();
  ops.destroy = &destroy_texts<K>;
  return ops;
}

}  // namespace mesh_attribs_detail

// A Direct attribute whose elements are K-tuples of texts (shared text itself for K = 1), under
// the identity that clone_string_tuples<K> accepts. Each element slot owns its references.
template <std::size_t K>
Attribute direct_text_attribute(const std::vector<std::array<std::string_view, K>>& texts) {
  const ElementTypeId type = string_tuple_type_id<K>();
  const ValueOps ops = mesh_attribs_detail::text_tuple_ops<K>();
  Vec<std::array<SharedString*, K>> elements;
  for (const auto& tuple : texts) {
    std::array<SharedString*, K> refs{};
    for (std::size_t j = 0; j < K; ++j) {
      refs[j] = shared_string_copy(tuple[j]);
    }
    elements.push_back(refs);
  }
  elements.reserve(1);
  const RawParts<std::array<SharedString*, K>> parts = elements.release();
  ErasedVec buffer(parts.data, parts.length, parts.capacity, type, K, 8,
                   OwnedValueOps::copy_of(ops));
  std::array<SharedString*, K> default_refs{};
  for (std::size_t j = 0; j < K; ++j) {
    default_refs[j] = shared_string_copy("");
  }
  ErasedValue default_value = erased_value_zeroed(8 * K, type, 8, ops);
  std::memcpy(default_value.bytes, default_refs.data(), 8 * K);
  return Attribute(std::move(buffer), std::move(default_value));
}

}  // namespace tessaly::testing
