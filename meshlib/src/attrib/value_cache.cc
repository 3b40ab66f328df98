#include "tessaly/meshlib/value_cache.h"

#include "tessaly/values/fatal.h"

namespace tessaly {

struct AttribValueCacheAccess {
  static const HashKeys& keys(const AttribValueCache& cache) { return cache.keys_; }
  static table_detail::ProbeTable<SharedValue>& set(AttribValueCache& cache) { return cache.set_; }
  static const table_detail::ProbeTable<SharedValue>& set(const AttribValueCache& cache) {
    return cache.set_;
  }
};

namespace {

using Access = AttribValueCacheAccess;

void check_same_type(ElementTypeId a, ElementTypeId b) {
  TESSALY_CHECK(a == b, "Comparing values of different types is forbidden");
}

std::uint64_t hash_value(const AttribValueCache& cache, const SharedValue& value) {
  SipHasher13 hasher(Access::keys(cache));
  value.ops->hash(value.bytes(), kSharedStringElementBytes, hasher);
  return hasher.finish();
}

SharedValue* find_hashed(const AttribValueCache& cache, const SharedValue& probe,
                         std::uint64_t hash) {
  return Access::set(cache).find(hash, [&probe](const SharedValue& candidate) {
    check_same_type(candidate.type, probe.type);
    return probe.ops->equals(probe.bytes(), kSharedStringElementBytes, candidate.bytes(),
                             kSharedStringElementBytes);
  });
}

// The hash of a borrowed text under the cache's keys: hash_text feeds the hasher what the
// shared-text `hash` feeds it for a SharedString holding the same bytes, so both hash alike and a
// text can be looked up before any block is made for it.
std::uint64_t borrowed_text_hash(const AttribValueCache& cache, std::string_view text) {
  SipHasher13 hasher(Access::keys(cache));
  hash_text(hasher, text);
  return hasher.finish();
}

// As find_hashed, for a borrowed text: a probe of the shared-text type compared bytewise, as the
// shared-text `equals` compares two texts.
SharedValue* find_text_hashed(const AttribValueCache& cache, std::string_view text,
                              std::uint64_t hash) {
  return Access::set(cache).find(hash, [text](const SharedValue& candidate) {
    check_same_type(candidate.type, shared_text_type_id());
    return shared_string_text(candidate.value) == text;
  });
}

}  // namespace

AttribValueCache new_value_cache() noexcept {
  return AttribValueCache();
}

const SharedValue* value_cache_find(const AttribValueCache& cache, const SharedValue& probe) {
  if (Access::set(cache).size() == 0) {
    return nullptr;
  }
  return find_hashed(cache, probe, hash_value(cache, probe));
}

const SharedValue* value_cache_find_text(const AttribValueCache& cache, std::string_view text) {
  if (Access::set(cache).size() == 0) {
    return nullptr;
  }
  return find_text_hashed(cache, text, borrowed_text_hash(cache, text));
}

bool value_cache_insert(AttribValueCache& cache, SharedValue value) {
  const std::uint64_t hash = hash_value(cache, value);
  if (find_hashed(cache, value, hash) != nullptr) {
    return false;  // `value` goes here, with its reference and its table
  }
  Access::set(cache).insert_new(hash, std::move(value));
  return true;
}

void drop_value_cache(AttribValueCache& cache) noexcept {
  Access::set(cache).clear();
}

std::uint64_t value_cache_len(const AttribValueCache& cache) noexcept {
  return Access::set(cache).size();
}

namespace {

// Points element `slot` at `string` (a reference the caller has taken for it) and releases the
// reference the element held.
void replace_reference(void* slot, SharedString* string) {
  SharedString* old = shared_string_at(slot);
  std::memcpy(slot, &string, sizeof string);
  shared_string_release(old);
}

}  // namespace

Result<Attribute*, AttribError> assign_shared_strings(Attribute& attribute,
                                                      Span<std::int64_t> indices,
                                                      Span<std::string_view> texts,
                                                      AttribValueCache& cache) {
  if (attribute.kind() != AttribKind::Indirect) {
    return AttribError::kind_mismatch_found_direct();
  }
  ErasedVec& elements = attribute.elements();
  const std::uint64_t element_bytes = elements.element_bytes();
  TESSALY_CHECK(element_bytes != 0, "element size of an attribute is zero");
  if (elements.length == 0) {
    return &attribute;
  }
  if (elements.type != shared_text_type_id()) {
    return AttribError::type_mismatch(shared_text_type_id(), elements.type);
  }
  TESSALY_CHECK(element_bytes == kSharedStringElementBytes,
                "shared-text elements must be 8 bytes, not %llu",
                static_cast<unsigned long long>(element_bytes));
  if (indices.size() < elements.length) {
    return AttribError::wrong_size(elements.length, indices.size());
  }

  const SharedValue& default_value = *attribute.shared_default();
  for (std::uint64_t i = 0; i < elements.length; ++i) {
    const std::int64_t index = indices[i];
    if (index < 0 || static_cast<std::uint64_t>(index) >= texts.size()) {
      continue;
    }
    const std::string_view text = texts[static_cast<std::size_t>(index)];
    void* slot = elements.element(i);

    if (const SharedValue* cached = value_cache_find_text(cache, text)) {
      replace_reference(slot, shared_string_retain(cached->value));
      continue;
    }
    check_same_type(shared_text_type_id(), default_value.type);
    if (shared_string_text(default_value.value) == text) {
      replace_reference(slot, shared_string_retain(default_value.value));
      continue;
    }
    // A text new to the mesh: the one case that copies it.
    SharedValue fresh = shared_value_new(shared_string_copy(text));
    replace_reference(slot, shared_string_retain(fresh.value));
    TESSALY_CHECK(value_cache_insert(cache, std::move(fresh)),
                  "assertion failed: cache.insert(new_value)");
  }
  return &attribute;
}

}  // namespace tessaly
