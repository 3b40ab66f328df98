// The open-addressing table under the attribute dictionaries and the per-mesh text cache.
//
// Both need the same few things from a hash table: find by a hash computed once with keys of
// their own, make room before an entry is built, place an entry by a hash already computed, and
// visit the entries in storage order. The table stores each entry's full hash beside it, so a
// probe compares hashes before it calls the entry comparison, and growth never rehashes a key.
//
// Layout: a power-of-two number of slots (none until the first insert), at most three quarters
// full; triangular probing from hash & mask, which visits every slot. Entries are moved when
// the table grows, so a reference to an entry lasts until the next insert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "tessaly/values/alloc.h"

namespace tessaly::table_detail {

template <class Entry>
class ProbeTable {
  static_assert(std::is_nothrow_move_constructible_v<Entry>, "entries move without throwing");

 public:
  ProbeTable() noexcept = default;
  ProbeTable(const ProbeTable&) = delete;
  ProbeTable& operator=(const ProbeTable&) = delete;
  ProbeTable(ProbeTable&& other) noexcept
      : slots_(std::exchange(other.slots_, nullptr)),
        capacity_(std::exchange(other.capacity_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  ProbeTable& operator=(ProbeTable&& other) noexcept {
    if (this != &other) {
      clear();
      slots_ = std::exchange(other.slots_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~ProbeTable() { clear(); }

  std::size_t size() const noexcept { return size_; }
  // The number of slots; 0 until the first insert.
  std::size_t capacity() const noexcept { return capacity_; }

  // The entry whose stored hash is `hash` and for which `match(entry)` holds, or null. `match`
  // is called only on entries with that hash. Allocates nothing.
  template <class Match>
  Entry* find(std::uint64_t hash, Match&& match) const {
    if (size_ == 0) {
      return nullptr;
    }
    const std::size_t mask = capacity_ - 1;
    std::size_t index = static_cast<std::size_t>(hash) & mask;
    for (std::size_t step = 1;; ++step) {
      Slot& slot = slots_[index];
      if (!slot.full) {
        return nullptr;
      }
      if (slot.hash == hash && match(static_cast<const Entry&>(*slot.entry()))) {
        return slot.entry();
      }
      index = (index + step) & mask;
    }
  }

  // Grows the table when one more entry would take it past three quarters full. Nothing changes
  // when there is room already.
  void reserve_one() {
    if (size_ + 1 <= max_size(capacity_)) {
      return;
    }
    grow(capacity_ == 0 ? kMinCapacity : checked_mul(capacity_, 2));
  }

  // Places `entry` under `hash` (making room first) and returns it where it now lives. The
  // caller has made sure that no equal entry is present.
  Entry& insert_new(std::uint64_t hash, Entry&& entry) {
    reserve_one();
    Slot& slot = vacant_slot(slots_, capacity_, hash);
    slot.hash = hash;
    new (slot.storage) Entry(std::move(entry));
    slot.full = true;
    ++size_;
    return *slot.entry();
  }

  // The first full slot at or after `slot`, or capacity() when there is none.
  std::size_t next_full(std::size_t slot) const noexcept {
    while (slot < capacity_ && !slots_[slot].full) {
      ++slot;
    }
    return slot;
  }

  // The entry in a full slot (from next_full).
  Entry& entry_at(std::size_t slot) const noexcept { return *slots_[slot].entry(); }

  // Destroys every entry in storage order and frees the storage; the table is empty and owns
  // nothing afterwards. A table that never held an entry frees nothing.
  void clear() noexcept {
    if (slots_ == nullptr) {
      return;
    }
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i].full) {
        slots_[i].entry()->~Entry();
      }
    }
    free_slots(slots_, capacity_);
    slots_ = nullptr;
    capacity_ = 0;
    size_ = 0;
  }

 private:
  static constexpr std::size_t kMinCapacity = 4;

  struct Slot {
    std::uint64_t hash;
    bool full;
    alignas(Entry) unsigned char storage[sizeof(Entry)];

    Entry* entry() noexcept { return std::launder(reinterpret_cast<Entry*>(storage)); }
  };

  static std::size_t max_size(std::size_t capacity) noexcept { return capacity - capacity / 4; }

  static Slot* allocate_slots(std::size_t capacity) {
    auto* slots = static_cast<Slot*>(allocate(checked_mul(capacity, sizeof(Slot)), alignof(Slot)));
    for (std::size_t i = 0; i < capacity; ++i) {
      slots[i].full = false;
    }
    return slots;
  }

  static void free_slots(Slot* slots, std::size_t capacity) noexcept {
    deallocate(slots, capacity * sizeof(Slot), alignof(Slot));
  }

  static Slot& vacant_slot(Slot* slots, std::size_t capacity, std::uint64_t hash) noexcept {
    const std::size_t mask = capacity - 1;
    std::size_t index = static_cast<std::size_t>(hash) & mask;
    for (std::size_t step = 1; slots[index].full; ++step) {
      index = (index + step) & mask;
    }
    return slots[index];
  }

  void grow(std::size_t new_capacity) {
    Slot* fresh = allocate_slots(new_capacity);
    for (std::size_t i = 0; i < capacity_; ++i) {
      Slot& old = slots_[i];
      if (!old.full) {
        continue;
      }
      Slot& slot = vacant_slot(fresh, new_capacity, old.hash);
      slot.hash = old.hash;
      new (slot.storage) Entry(std::move(*old.entry()));
      slot.full = true;
      old.entry()->~Entry();
    }
    if (slots_ != nullptr) {
      free_slots(slots_, capacity_);
    }
    slots_ = fresh;
    capacity_ = new_capacity;
  }

  Slot* slots_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace tessaly::table_detail
