// AttribDict: the attributes of one location of a mesh, by name.
//
// Names are owned byte strings of any bytes (the empty one included), compared by length and
// then bytes: no case folding, no normalisation, no check of the encoding. Each dictionary
// hashes names with keys of its own from the process's key source (hashing.h), so the storage
// order, and with it the order of a walk, differs between dictionaries and between runs; no
// caller may rely on it. Entries are only ever added; they are destroyed with the dictionary.
//
// The add-attribute operations follow one pattern, which the functions below are cut for:
//   const AttribNameHash hash = attrib_dict_hash_name(dict, name);   // hash once
//   if (attrib_dict_find_hashed(dict, name, hash)) -> AlreadyExists  // nothing changed
//   attrib_dict_make_room(dict);                                     // grow before building
//   Attribute& stored = attrib_dict_insert_new_hashed(dict, hash, byte_string_copy(name),
//                                                     new_direct_attribute<T, K>(...));
// A refused insert thus leaves the entries, their count and the table's capacity as they were.
//
// A dictionary owns no storage until its first insert. A reference to a stored attribute or
// entry lasts until the dictionary next changes (an insert may move every entry) or goes.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "tessaly/meshlib/attribute.h"
#include "tessaly/meshlib/probe_table.h"
#include "tessaly/values/byte_string.h"
#include "tessaly/values/hashing.h"

namespace tessaly {

// One entry: the name, then the attribute. Destroying an entry frees the name first.
class AttribDictEntry {
 public:
  AttribDictEntry(ByteString name, Attribute attribute) noexcept
      : name_(std::move(name)), attribute_(std::move(attribute)) {}
  AttribDictEntry(AttribDictEntry&&) noexcept = default;
  AttribDictEntry& operator=(AttribDictEntry&&) = delete;
  ~AttribDictEntry() { name_ = ByteString(); }

  // The name's bytes, valid while the entry is.
  std::string_view name() const noexcept { return byte_string_view(name_); }
  const Attribute& attribute() const noexcept { return attribute_; }
  Attribute& attribute() noexcept { return attribute_; }

 private:
  ByteString name_;
  Attribute attribute_;
};

// The hash of a name under one dictionary's keys; only meaningful for that dictionary.
struct AttribNameHash {
  std::uint64_t value;
};

class AttribDict {
 public:
  // An empty dictionary with fresh keys; it owns no storage.
  AttribDict() noexcept : keys_(next_hash_keys()) {}
  AttribDict(AttribDict&&) noexcept = default;
  AttribDict& operator=(AttribDict&&) noexcept = default;

 private:
  friend struct AttribDictAccess;

  HashKeys keys_;
  table_detail::ProbeTable<AttribDictEntry> table_;
};

// An empty dictionary with fresh hashing keys; it owns no storage until the first insert.
AttribDict new_attrib_dict() noexcept;

// The hash of `name` under the dictionary's keys. Allocates nothing.
AttribNameHash attrib_dict_hash_name(const AttribDict& dict, std::string_view name);

// The attribute stored under exactly the bytes of `name`, or null. Hashes the name once;
// changes and allocates nothing. On a dictionary that never had an insert it hashes nothing.
const Attribute* attrib_dict_find(const AttribDict& dict, std::string_view name);

// As attrib_dict_find, with the hash of `name` from attrib_dict_hash_name on this dictionary.
const Attribute* attrib_dict_find_hashed(const AttribDict& dict, std::string_view name,
                                         AttribNameHash hash);

// Makes room for one more entry: grows the table (keeping every entry, possibly moving them)
// when it has no free room, and does nothing otherwise. Fatal only when memory runs out.
void attrib_dict_make_room(AttribDict& dict);

// Stores (name, attribute), both taken over, and returns the stored attribute. Precondition: no
// entry has these name bytes (fatal otherwise: "attribute name already in the dictionary").
// Makes room first when there is none. `hash` must come from attrib_dict_hash_name on this
// dictionary and these bytes.
Attribute& attrib_dict_insert_new_hashed(AttribDict& dict, AttribNameHash hash, ByteString name,
                                         Attribute attribute);

// As attrib_dict_insert_new_hashed, hashing the name itself.
Attribute& attrib_dict_insert_new(AttribDict& dict, ByteString name, Attribute attribute);

// Destroys every entry, in storage order (each name, then its attribute), and frees the table;
// the dictionary is empty and owns nothing afterwards, with its keys unchanged. A dictionary
// never inserted into frees nothing. Destroying a dictionary does the same.
void drop_attrib_dict(AttribDict& dict) noexcept;

// The number of entries.
std::uint64_t attrib_dict_len(const AttribDict& dict) noexcept;

// The number of slots of the table (0 before the first insert); the table holds at most three
// quarters of it before it grows.
std::uint64_t attrib_dict_capacity(const AttribDict& dict) noexcept;

// A position in a walk over a dictionary's entries in storage order; it owns nothing. Start
// with a default cursor; the walk is valid while the dictionary does not change.
struct AttribDictCursor {
  std::uint64_t slot = 0;
};

// The entry at or after the cursor, moving the cursor past it; null at the end, where the cursor
// stays. Every entry comes exactly once per walk.
const AttribDictEntry* attrib_dict_next(const AttribDict& dict, AttribDictCursor& cursor) noexcept;

}  // namespace tessaly
