/*
 * Copies one host attribute, numeric or string, into flat arrays laid out by element and hands
 * them to the mesh's add entry. The public templates turn their owner and optional point set into
 * an ElementSelection and pass it to capture_numeric or capture_strings, which do the same work
 * for every owner. Reading and the name check finish before the entry is called, so an exception
 * thrown on the way leaves the mesh untouched. The arrays live in the capture function's frame and
 * the entry borrows them for its call. Nothing is returned, so a caller doesn't learn whether the
 * mesh took the attribute.
 */
#include "tessaly/bridge/host_side/attrib_readers.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "boundary_text.h"
#include "capture_selection.h"
#include "tessaly/bridge/mesh_side/add_entries.h"
#include "tessaly/values/span.h"

namespace tessaly {
namespace {

// count * tuple_size, the length of a buffer of T; std::length_error when a std::vector of T
// cannot be that long.
template <class T>
std::size_t buffer_length(std::uint64_t count, std::uint64_t tuple_size) {
  const std::uint64_t most = std::vector<T>().max_size();
  // Dividing the limit instead of multiplying the arguments keeps the test itself from
  // overflowing. A tuple size of 0 skips the division and gives length 0.
  if (tuple_size != 0 && count > most / tuple_size) {
    throw std::length_error("attribute values do not fit in a vector");
  }
  return static_cast<std::size_t>(count * tuple_size);
}

// The width in which a component of T is read through the tuple interface.
template <class T>
struct ReadWidth {
  using type = T;
};
// A byte component is fetched as an int32 and then narrowed by low_byte; the other component types
// are fetched as themselves.
template <>
struct ReadWidth<std::int8_t> {
  using type = int32;
};

// The low 8 bits of `value`, as a signed byte.
std::int8_t low_byte(int32 value) noexcept {
  // Values outside the signed byte range wrap and are not clamped: 200 (0xC8) becomes -56, 300
  // (0x12C) becomes 44, and -1 stays -1. The memcpy keeps the bit pattern without a narrowing
  // signed conversion.
  const auto bits = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
  std::int8_t byte;
  std::memcpy(&byte, &bits, 1);
  return byte;
}

// Returns count * tuple_size values. The buffer starts at zero, so an element the selection
// doesn't visit keeps zeros. The callback's e is the element's place in the result, not its host
// offset, and must stay below count because the writes are unchecked.
template <class T>
std::vector<T> read_numeric_values(const GA_Detail& detail, const GA_AIFTuple& tuple,
                                   const GA_Attribute& attrib, std::uint64_t tuple_size,
                                   std::uint64_t count, const ElementSelection& selection) {
  std::vector<T> values(buffer_length<T>(count, tuple_size), T(0));
  for_each_selected_element(detail, selection, count, [&](GA_Offset element, std::uint64_t e) {
    // Components of one element are adjacent: with a tuple size of 3, component 1 of element 2
    // lands at 2 * 3 + 1 = 7.
    T* out = values.data() + e * tuple_size;
    for (std::uint64_t j = 0; j < tuple_size; ++j) {
      // Declared anew for each component, so a get that writes nothing yields 0 and not the
      // previous component's value.
      typename ReadWidth<T>::type read(0);
      tuple.get(&attrib, element, read, static_cast<int>(j));
      if constexpr (std::is_same_v<T, std::int8_t>) {
        out[j] = low_byte(read);
      } else {
        out[j] = read;
      }
    }
  });
  return values;
}

// The attribute's name across the boundary.
std::string_view boundary_name(const GA_Attribute& attrib) {
  const UT_StringHolder& name = attrib.getName();
  return boundary_text(name.c_str(), static_cast<std::size_t>(name.length()), "attribute name");
}

// The string list (views into the host's table) and the index list of one attribute.
struct StringLists {
  // Texts in table iteration order. The views are usable only while the host's table keeps its
  // strings.
  std::vector<std::string_view> strings;
  // One entry per element and component, a position in strings or -1 for no string.
  std::vector<std::int64_t> indices;
};

// Works in two passes, because a host handle need not equal the text's position in the list. The
// first lists the texts and records each handle's position; the second translates every element's
// handle. With 4 entries and texts at handles 0, 2 and 3, positions is {0, -1, 1, 2}: an element
// with handle 3 gets index 2, and one with handle 1 gets -1.
StringLists read_string_lists(const GA_Detail& detail, const GA_AIFSharedStringTuple& table,
                              const GA_Attribute& attrib, std::uint64_t tuple_size,
                              std::uint64_t count, const ElementSelection& selection) {
  const GA_Size entries = table.getTableEntries(&attrib);
  // The test on entries keeps a negative count from turning into a huge size.
  std::vector<std::int64_t> positions(entries > 0 ? static_cast<std::size_t>(entries) : 0, -1);
  StringLists lists;
  for (auto it = table.begin(&attrib); !it.atEnd(); ++it) {
    const GA_StringIndexType handle = it.getHandle();
    if (handle >= 0 && handle < entries) {
      // The list's size before the push_back below is the index this text is about to get, so the
      // two steps must keep this order.
      positions[static_cast<std::size_t>(handle)] = static_cast<std::int64_t>(lists.strings.size());
    }
    const char* text = it.getString();
    // A null text is listed as an empty one, which keeps strlen defined.
    text = text != nullptr ? text : "";
    lists.strings.push_back(boundary_text(text, std::strlen(text), "attribute string"));
  }

  lists.indices.assign(buffer_length<std::int64_t>(count, tuple_size), -1);
  const auto components = static_cast<int32>(static_cast<std::uint32_t>(tuple_size));
  for_each_selected_element(detail, selection, count, [&](GA_Offset element, std::uint64_t e) {
    std::int64_t* out = lists.indices.data() + e * tuple_size;
    for (int32 j = 0; j < components; ++j) {
      const GA_StringIndexType handle = table.getHandle(&attrib, element, j);
      // The range test guards the lookup. A negative handle, or one at or past entries, becomes
      // -1, which the add entry stores as the empty text.
      out[j] = handle >= 0 && handle < entries ? positions[static_cast<std::size_t>(handle)] : -1;
    }
  });
  return lists;
}

// One reader of each value kind for every owner: the selected elements' values are read first,
// then the attribute's name passes the boundary's check, and both go to the mesh's add entry.
template <class T, class M>
void capture_numeric(const GA_Detail& detail, const GA_AIFTuple& tuple, const GA_Attribute& attrib,
                     std::uint64_t tuple_size, std::uint64_t count,
                     const ElementSelection& selection, M& mesh) {
  const std::vector<T> values =
      read_numeric_values<T>(detail, tuple, attrib, tuple_size, count, selection);
  add_numeric_attrib_entry<M, T>(mesh, selection.location, boundary_name(attrib), tuple_size,
                                 Span<T>(values.data(), values.size()));
}

template <class M>
void capture_strings(const GA_Detail& detail, const GA_AIFSharedStringTuple& table,
                     const GA_Attribute& attrib, std::uint64_t tuple_size, std::uint64_t count,
                     const ElementSelection& selection, M& mesh) {
  const StringLists lists = read_string_lists(detail, table, attrib, tuple_size, count, selection);
  // The entry returns without adding anything when the tuple size is not 1, so wider string
  // attributes are read here but never reach the mesh.
  add_string_attrib<M>(mesh, selection.location, boundary_name(attrib), tuple_size,
                       Span<std::string_view>(lists.strings.data(), lists.strings.size()),
                       Span<std::int64_t>(lists.indices.data(), lists.indices.size()));
}

}  // namespace

// T and O can't be deduced from the arguments and must be named by the caller. The assertion ties
// the overload with a point set to the point owner, and its counterpart below rejects that owner.
template <class T, class M, GA_AttributeOwner O>
void capture_numeric_attrib(const GA_Detail& detail, const GA_AIFTuple& tuple,
                            const GA_Attribute& attrib, std::uint64_t tuple_size,
                            std::uint64_t count, const UsedPointSet& points, M& mesh) {
  static_assert(O == GA_ATTRIB_POINT, "the readers with a point set read points");
  capture_numeric<T>(detail, tuple, attrib, tuple_size, count, selection_of<M, O>(&points), mesh);
}

template <class T, class M, GA_AttributeOwner O>
void capture_numeric_attrib(const GA_Detail& detail, const GA_AIFTuple& tuple,
                            const GA_Attribute& attrib, std::uint64_t tuple_size,
                            std::uint64_t count, M& mesh) {
  static_assert(O != GA_ATTRIB_POINT, "the point readers take a point set");
  capture_numeric<T>(detail, tuple, attrib, tuple_size, count, selection_of<M, O>(nullptr), mesh);
}

template <class M, GA_AttributeOwner O>
void capture_string_attrib(const GA_Detail& detail, const GA_AIFSharedStringTuple& strings,
                           const GA_Attribute& attrib, std::uint64_t tuple_size,
                           std::uint64_t count, const UsedPointSet& points, M& mesh) {
  static_assert(O == GA_ATTRIB_POINT, "the readers with a point set read points");
  capture_strings(detail, strings, attrib, tuple_size, count, selection_of<M, O>(&points), mesh);
}

template <class M, GA_AttributeOwner O>
void capture_string_attrib(const GA_Detail& detail, const GA_AIFSharedStringTuple& strings,
                           const GA_Attribute& attrib, std::uint64_t tuple_size,
                           std::uint64_t count, M& mesh) {
  static_assert(O != GA_ATTRIB_POINT, "the point readers take a point set");
  capture_strings(detail, strings, attrib, tuple_size, count, selection_of<M, O>(nullptr), mesh);
}

// Explicit instantiations are needed because the template bodies live in this source file. A new
// component type needs a line here and in TESSALY_ELEMENT_READERS.
#define TESSALY_POINT_READERS(M)                                                            \
  template void capture_string_attrib<M, GA_ATTRIB_POINT>(                                  \
      const GA_Detail&, const GA_AIFSharedStringTuple&, const GA_Attribute&, std::uint64_t, \
      std::uint64_t, const UsedPointSet&, M&);                                              \
  TESSALY_NUMERIC_POINT_READER(std::int8_t, M)                                              \
  TESSALY_NUMERIC_POINT_READER(std::int32_t, M)                                             \
  TESSALY_NUMERIC_POINT_READER(std::int64_t, M)                                             \
  TESSALY_NUMERIC_POINT_READER(float, M)                                                    \
  TESSALY_NUMERIC_POINT_READER(double, M)

// Defined after the macro that uses it, which works because expansion happens only at the uses
// further down.
#define TESSALY_NUMERIC_POINT_READER(T, M)                                                     \
  template void capture_numeric_attrib<T, M, GA_ATTRIB_POINT>(                                 \
      const GA_Detail&, const GA_AIFTuple&, const GA_Attribute&, std::uint64_t, std::uint64_t, \
      const UsedPointSet&, M&);

#define TESSALY_ELEMENT_READERS(M, O)                                                          \
  template void capture_string_attrib<M, O>(const GA_Detail&, const GA_AIFSharedStringTuple&,  \
                                            const GA_Attribute&, std::uint64_t, std::uint64_t, \
                                            M&);                                               \
  TESSALY_NUMERIC_ELEMENT_READER(std::int8_t, M, O)                                            \
  TESSALY_NUMERIC_ELEMENT_READER(std::int32_t, M, O)                                           \
  TESSALY_NUMERIC_ELEMENT_READER(std::int64_t, M, O)                                           \
  TESSALY_NUMERIC_ELEMENT_READER(float, M, O)                                                  \
  TESSALY_NUMERIC_ELEMENT_READER(double, M, O)

#define TESSALY_NUMERIC_ELEMENT_READER(T, M, O)                                                    \
  template void capture_numeric_attrib<T, M, O>(const GA_Detail&, const GA_AIFTuple&,              \
                                                const GA_Attribute&, std::uint64_t, std::uint64_t, \
                                                M&);

#define TESSALY_READERS(M)                        \
  TESSALY_POINT_READERS(M)                        \
  TESSALY_ELEMENT_READERS(M, GA_ATTRIB_PRIMITIVE) \
  TESSALY_ELEMENT_READERS(M, GA_ATTRIB_VERTEX)

// The point cloud gets point readers only, since VERTEX is its one attribute location. Each other
// kind gets six readers for each of three owners, 18 in all.
TESSALY_POINT_READERS(PointCloud)
TESSALY_READERS(PolyMesh)
TESSALY_READERS(TetMesh)
TESSALY_READERS(UnstructuredMesh)

#undef TESSALY_READERS
#undef TESSALY_NUMERIC_ELEMENT_READER
#undef TESSALY_ELEMENT_READERS
#undef TESSALY_NUMERIC_POINT_READER
#undef TESSALY_POINT_READERS

}  // namespace tessaly
