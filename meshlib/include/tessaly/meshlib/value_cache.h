// AttribValueCache: the texts of one mesh's string attributes, each stored once.
//
// Equal texts across all string attributes and locations of a mesh share one SharedString: the
// cache holds one reference to each distinct text that assign_shared_strings has given to an
// element (texts equal to the storing attribute's default excepted), and every later equal text
// takes a reference to the cached one. Entries are hashed by the shared-text `hash` with the
// cache's own keys and compared by `equals`; they are never removed while the mesh lives.
//
// PolyMesh, TetMesh and UnstructuredMesh own one each; a PointCloud has none.
#pragma once

#include <cstdint>
#include <string_view>

#include "tessaly/meshlib/attrib_error.h"
#include "tessaly/meshlib/attribute.h"
#include "tessaly/meshlib/probe_table.h"
#include "tessaly/values/hashing.h"
#include "tessaly/values/result.h"
#include "tessaly/values/shared_string.h"
#include "tessaly/values/span.h"

namespace tessaly {

class AttribValueCache {
 public:
  // An empty cache with fresh keys; it owns no storage.
  AttribValueCache() noexcept : keys_(next_hash_keys()) {}
  AttribValueCache(AttribValueCache&&) noexcept = default;
  AttribValueCache& operator=(AttribValueCache&&) noexcept = default;

 private:
  friend struct AttribValueCacheAccess;

  HashKeys keys_;
  table_detail::ProbeTable<SharedValue> set_;
};

// An empty cache with fresh hashing keys; it owns no storage until the first insertion.
AttribValueCache new_value_cache() noexcept;

// The entry equal to `probe` (borrowed), or null. An empty cache answers null without hashing.
// A candidate of another type identity than the probe's is fatal ("Comparing values of
// different types is forbidden").
const SharedValue* value_cache_find(const AttribValueCache& cache, const SharedValue& probe);

// The entry holding the bytes of `text` (borrowed), or null, found without making a block for
// the text: a borrowed text hashes as a SharedString holding the same bytes does (the bytes, then
// the byte 0xFF, under the cache's keys) and is compared bytewise, as `equals` compares texts.
// An empty cache answers null without hashing; an entry of another type identity than shared
// text is fatal when met, as in value_cache_find.
const SharedValue* value_cache_find_text(const AttribValueCache& cache, std::string_view text);

// Adds `value` (taken over, with its reference and its table) and returns true, or, when an
// equal entry is present, destroys `value`, leaves the cache as it was and returns false. The
// same fatal type check as value_cache_find.
bool value_cache_insert(AttribValueCache& cache, SharedValue value);

// Destroys every entry (its reference and its table) and frees the storage; the cache is empty
// afterwards. A cache never inserted into frees nothing. Destroying a cache does the same.
void drop_value_cache(AttribValueCache& cache) noexcept;

// The number of entries.
std::uint64_t value_cache_len(const AttribValueCache& cache) noexcept;

// Sets the texts of the elements of a string attribute: element i gets texts[indices[i]],
// interned through `cache` (the cache of the mesh that holds the attribute; this one function
// serves every mesh kind that has a cache). For each element in order:
//   - a negative index, or an index at or past the number of texts, leaves the element's text as
//     it is (the capture writes -1 for an element without a string);
//   - a text equal to a cached one takes a reference to the cached block;
//   - otherwise a text equal to the attribute's default takes a reference to the default's block;
//   - otherwise a new block with a copy of the text is made, referenced by the element and
//     added to the cache.
// The borrowed text is looked up and compared as it is (value_cache_find_text), so a text is
// copied only when it is new to the mesh: the heap blocks a call makes follow the distinct new
// texts, not the elements. The element's previous reference is released in every case where it
// changes. Indices past the element count are never read; texts that no index names are neither
// copied nor cached.
//
// Returns the attribute, or, with nothing changed:
//   - KindMismatchFoundDirect for a Direct attribute;
//   - for an attribute with no elements, success, without reading either list;
//   - TypeMismatch {expected: shared text, actual: the buffer's type} for another element type;
//   - WrongSize {expected_size: the element count, given_size: the number of indices} when there
//     are fewer indices than elements.
// An element size of zero, or other than 8 for shared text, is fatal, as is a default of another
// type than the candidate texts ("Comparing values of different types is forbidden").
Result<Attribute*, AttribError> assign_shared_strings(Attribute& attribute,
                                                      Span<std::int64_t> indices,
                                                      Span<std::string_view> texts,
                                                      AttribValueCache& cache);

}  // namespace tessaly
