/*
 * Copies mesh-side attributes onto host elements that already exist, beginning at a given offset.
 * The walk hands over each supported attribute under its valid host name; the numeric and the
 * string path each add or reuse a host attribute and then write it value by value, within limits
 * computed beforehand. An attribute that gets no fitting host attribute is left out without an
 * error, and the walk goes on. Points must go before vertices: the point walk collects the host
 * names it sent, and a vertex attribute with one of those names is skipped.
 */
#include "tessaly/bridge/host_side/attrib_transfer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include <GA/GA_AIFStringTuple.h>
#include <GA/GA_ATINumeric.h>
#include <GA/GA_ATIString.h>
#include <GA/GA_Defaults.h>
#include <GA/GA_IndexMap.h>
#include <GA/GA_ReuseStrategy.h>
#include <UT/UT_StringHolder.h>

#include "attrib_walk.h"
#include "write_limits.h"

namespace tessaly {
namespace {

// Returns null when the tuple size passes the largest int, since the host takes an int: 2^32 + 3
// would otherwise arrive as 3.
GA_Attribute* add_host_tuple(GEO_Detail& detail, GA_Storage storage, GA_AttributeOwner owner,
                             const UT_String& name, std::uint64_t tuple_size) {
  if (tuple_size > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  const UT_StringHolder holder =
      name.isstring() ? UT_StringHolder(name.c_str()) : UT_StringHolder();
  return detail.addTuple(storage, owner, GA_SCOPE_PUBLIC, holder, static_cast<int>(tuple_size),
                         GA_Defaults(0.0), nullptr, nullptr, GA_ReuseStrategy());
}

}  // namespace

int string_tuple_size(const GA_Attribute& attribute) noexcept {
  const GA_AIFStringTuple* strings = attribute.getAIFStringTuple();
  return strings != nullptr ? strings->getTupleSize(&attribute) : 0;
}

UT_String host_attrib_name(std::string_view name) {
  // The host's string stops at a NUL; every byte that is no name character, a NUL too, becomes
  // '_' in the valid name.
  std::string bytes(name.data(), name.size());
  // Replaced in a std::string, which keeps its length past a NUL: the five bytes "uv\0ab" become
  // "uv_ab", not "uv".
  std::replace(bytes.begin(), bytes.end(), '\0', '_');
  UT_String valid(bytes);
  // Different mesh names can end as one host name: "a b" and "a_b" both give "a_b".
  static_cast<void>(valid.forceValidVariableName(nullptr));
  return valid;
}

GA_Attribute* add_numeric_host_attrib(GEO_Detail& detail, GA_Storage storage,
                                      GA_AttributeOwner owner, const UT_String& name,
                                      std::uint64_t tuple_size) {
  // The host's reuse rule may hand back an existing attribute of another storage or more
  // components, or replace it: only a numeric attribute is written, and only up to its own
  // tuple size (write_attrib_values).
  GA_Attribute* attribute = add_host_tuple(detail, storage, owner, name, tuple_size);
  if (!GA_ATINumeric::isType(attribute) || attribute->getTupleSize() < 1) {
    // A null here makes an invalid handle in the transfer, and write_attrib_values returns at once
    // for it.
    return nullptr;
  }
  return attribute;
}

// The string counterpart of the numeric version: a reused attribute that is not a string
// attribute, or has no string component, gives null, which write_string_attrib_values skips.
GA_ATIString* add_string_host_attrib(GEO_Detail& detail, GA_AttributeOwner owner,
                                     const UT_String& name, std::uint64_t tuple_size) {
  GA_Attribute* attribute = add_host_tuple(detail, GA_STORE_STRING, owner, name, tuple_size);
  if (!GA_ATIString::isType(attribute) || string_tuple_size(*attribute) < 1) {
    return nullptr;
  }
  return GA_ATIString::cast(attribute);
}

template <class T>
void write_attrib_values(GA_RWHandleT<T>& handle, TypedAttribData<T> data, GA_Offset start) {
  // The zero test also keeps the division by k below defined.
  if (!handle.isValid() || data.tuple_size == 0) {
    return;
  }
  const std::uint64_t k = data.tuple_size;
  // Only whole elements count: 10 values at 3 per element give at most 3 elements, and the last
  // value is not written.
  const GA_Size elements =
      writable_by_offset(handle.getAttribute()->getIndexMap(), start, data.values.size() / k);
  const int components = writable_components(k, handle.getTupleSize());
  // Element by element, each component with its own write: value e * K + j goes to component j
  // of element start + e whatever the host's block writes make of a data pointer.
  const T* values = data.values.data();
  for (GA_Size e = 0; e < elements; ++e) {
    // The stride is the mesh side's k even when the host has fewer components: with k 3 and 2 host
    // components, element 1 takes values 3 and 4 and passes over value 5.
    const T* element = values + static_cast<std::uint64_t>(e) * k;
    for (int j = 0; j < components; ++j) {
      handle.set(start + e, j, element[j]);
    }
  }
}

// The template's body is visible only in this file, so each type used elsewhere needs its line
// here; these five match the numeric cases of walk_attribs.
template void write_attrib_values<std::int8_t>(GA_RWHandleT<std::int8_t>&,
                                               TypedAttribData<std::int8_t>, GA_Offset);
template void write_attrib_values<std::int32_t>(GA_RWHandleT<std::int32_t>&,
                                                TypedAttribData<std::int32_t>, GA_Offset);
template void write_attrib_values<std::int64_t>(GA_RWHandleT<std::int64_t>&,
                                                TypedAttribData<std::int64_t>, GA_Offset);
template void write_attrib_values<float>(GA_RWHandleT<float>&, TypedAttribData<float>, GA_Offset);
template void write_attrib_values<double>(GA_RWHandleT<double>&, TypedAttribData<double>,
                                          GA_Offset);

void write_string_attrib_values(GA_ATIString* attribute, const StringAttribData& data,
                                GA_Offset start) {
  if (attribute == nullptr || string_data_tuple_size(data) == 0) {
    return;
  }
  const std::uint64_t k = string_data_tuple_size(data);
  const GA_Size elements =
      writable_by_offset(attribute->getIndexMap(), start, string_data_len(data) / k);
  const int components = writable_components(k, string_tuple_size(*attribute));
  for (GA_Size e = 0; e < elements; ++e) {
    for (int j = 0; j < components; ++j) {
      const std::string_view text =
          string_data_get(data, static_cast<std::uint64_t>(e) * k + static_cast<std::uint64_t>(j));
      // A view need not end in a NUL, so the size goes along with the pointer.
      const UT_StringHolder holder =
          text.empty() ? UT_StringHolder()
                       : UT_StringHolder(text.data(), static_cast<exint>(text.size()));
      attribute->setString(start + e, holder, j);
    }
  }
}

namespace {

// transfer_attribs, leaving out the attributes whose host name is in `skip` (when given), and
// adding the host name of every attribute sent to `sent` (when given).
void transfer_attribs_except(GEO_Detail& detail, GA_Offset start, AttribIter& iter,
                             GA_AttributeOwner owner, const std::set<std::string>* skip,
                             std::set<std::string>* sent) {
  // Decides by host name, so mesh names that become equal in the conversion count as the same. The
  // name is recorded before the host attribute is made, and so stays in `sent` even when none
  // could be.
  const auto take = [&](const UT_String& name) {
    const std::string text = name.c_str() != nullptr ? name.c_str() : "";
    if (skip != nullptr && skip->count(text) != 0) {
      return false;
    }
    if (sent != nullptr) {
      sent->insert(text);
    }
    return true;
  };
  walk_attribs(
      iter,
      [&](const UT_String& name, auto data) {
        if (!take(name)) {
          return;
        }
        using T = typename decltype(data.values)::value_type;
        GA_RWHandleT<T> handle(
            add_numeric_host_attrib(detail, host_storage_of<T>(), owner, name, data.tuple_size));
        write_attrib_values<T>(handle, std::move(data), start);
      },
      [&](const UT_String& name, const AttribHandle& handle) {
        // Tested before the strings are fetched, so a skipped attribute costs no string read and
        // adds nothing to the detail.
        if (!take(name)) {
          return;
        }
        const std::unique_ptr<StringAttribData> data = attrib_string_data(handle);
        write_string_attrib_values(
            add_string_host_attrib(detail, owner, name, string_data_tuple_size(*data)), *data,
            start);
      });
}

}  // namespace

void transfer_attribs(GEO_Detail& detail, GA_Offset start, std::unique_ptr<AttribIter> iter,
                      GA_AttributeOwner owner) {
  transfer_attribs_except(detail, start, *iter, owner, nullptr, nullptr);
}

void transfer_point_and_vertex_attribs(GEO_Detail& detail, GA_Offset point_start,
                                       std::unique_ptr<AttribIter> points, GA_Offset vertex_start,
                                       std::unique_ptr<AttribIter> corners) {
  std::set<std::string> point_names;
  transfer_attribs_except(detail, point_start, *points, GA_ATTRIB_POINT, nullptr, &point_names);
  points.reset();
  transfer_attribs_except(detail, vertex_start, *corners, GA_ATTRIB_VERTEX, &point_names, nullptr);
}

}  // namespace tessaly
