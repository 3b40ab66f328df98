/*
 * Finds, adds and walks named attributes in a hash table, through an accessor struct that reaches
 * the dictionary's private keys and table. Names are hashed with the dictionary's own keys, so a
 * hash belongs with the dictionary that made it. A caller that looks a name up and then inserts it
 * can hash once and pass the result to the `_hashed` functions.
 */
#include "tessaly/meshlib/attrib_dict.h"

#include "tessaly/values/fatal.h"

namespace tessaly {

struct AttribDictAccess {
  static const HashKeys& keys(const AttribDict& dict) { return dict.keys_; }
  static table_detail::ProbeTable<AttribDictEntry>& table(AttribDict& dict) { return dict.table_; }
  static const table_detail::ProbeTable<AttribDictEntry>& table(const AttribDict& dict) {
    return dict.table_;
  }
};

namespace {

using Access = AttribDictAccess;

AttribDictEntry* find_entry(const AttribDict& dict, std::string_view name, AttribNameHash hash) {
  return Access::table(dict).find(
      hash.value, [name](const AttribDictEntry& entry) { return entry.name() == name; });
}

}  // namespace

AttribDict new_attrib_dict() noexcept {
  return AttribDict();
}

AttribNameHash attrib_dict_hash_name(const AttribDict& dict, std::string_view name) {
  SipHasher13 hasher(Access::keys(dict));
  hash_text(hasher, name);
  return {hasher.finish()};
}

// An empty dictionary answers null before any hashing.
const Attribute* attrib_dict_find(const AttribDict& dict, std::string_view name) {
  if (Access::table(dict).size() == 0) {
    return nullptr;
  }
  return attrib_dict_find_hashed(dict, name, attrib_dict_hash_name(dict, name));
}

const Attribute* attrib_dict_find_hashed(const AttribDict& dict, std::string_view name,
                                         AttribNameHash hash) {
  const AttribDictEntry* entry = find_entry(dict, name, hash);
  return entry == nullptr ? nullptr : &entry->attribute();
}

void attrib_dict_make_room(AttribDict& dict) {
  Access::table(dict).reserve_one();
}

// The name must be absent: a second entry of the same name is fatal, not a replacement. The check
// views `name` before the new entry takes it over.
Attribute& attrib_dict_insert_new_hashed(AttribDict& dict, AttribNameHash hash, ByteString name,
                                         Attribute attribute) {
  TESSALY_CHECK(find_entry(dict, byte_string_view(name), hash) == nullptr,
                "attribute name already in the dictionary");
  return Access::table(dict)
      .insert_new(hash.value, AttribDictEntry(std::move(name), std::move(attribute)))
      .attribute();
}

Attribute& attrib_dict_insert_new(AttribDict& dict, ByteString name, Attribute attribute) {
  // Hashed in a statement of its own, since inside the call below the move of `name` could come
  // before the hashing.
  const AttribNameHash hash = attrib_dict_hash_name(dict, byte_string_view(name));
  return attrib_dict_insert_new_hashed(dict, hash, std::move(name), std::move(attribute));
}

void drop_attrib_dict(AttribDict& dict) noexcept {
  Access::table(dict).clear();
}

std::uint64_t attrib_dict_len(const AttribDict& dict) noexcept {
  return Access::table(dict).size();
}

std::uint64_t attrib_dict_capacity(const AttribDict& dict) noexcept {
  return Access::table(dict).capacity();
}

// Entries come in slot order. With capacity 8 and entries in slots 2 and 5, a cursor at 0 yields
// slot 2 and moves to 3, yields slot 5 and moves to 6, then gives null and rests at 8.
const AttribDictEntry* attrib_dict_next(const AttribDict& dict, AttribDictCursor& cursor) noexcept {
  const auto& table = Access::table(dict);
  const std::size_t slot = table.next_full(static_cast<std::size_t>(cursor.slot));
  if (slot >= table.capacity()) {
    cursor.slot = table.capacity();
    return nullptr;
  }
  cursor.slot = slot + 1;
  return &table.entry_at(slot);
}

}  // namespace tessaly
