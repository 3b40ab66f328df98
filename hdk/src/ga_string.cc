/*
 * Stores string attributes as integer handles into a table that holds each distinct text once,
 * with -1 for no string. Writing a component looks its text up or adds it, counts the new use and
 * drops the use of the handle it replaces. A text whose count reaches zero leaves the table, and
 * its handle goes to a free list for a later text. The interface objects keep no attribute of
 * their own: they take it as an argument and forward to it, answering a wrong attribute or
 * position with null, false, 0 or -1 where the attribute itself throws.
 */
#include <cstdint>
#include <stdexcept>

#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_IndexMap.h"
#include "attrib_at.h"

namespace {

using tessaly::hdk::attrib_at;

const GA_AttributeType theStringType("string");
const GA_AIFSharedStringTuple theStringInterface;

}  // namespace

// The address of a static object is a constant, so this pointer is set before dynamic
// initialisation runs, even while theStringType is not yet constructed.
const GA_AttributeType* const GA_ATIString::theAttributeType = &theStringType;

GA_ATIString::GA_ATIString(const GA_IndexMap& map, GA_AttributeScope scope,
                           const UT_StringHolder& name, int tuple_size)
    : GA_Attribute(theStringType, map, scope, name, tuple_size) {}

const GA_AIFStringTuple* GA_ATIString::getAIFStringTuple() const noexcept {
  return &theStringInterface;
}

const GA_AIFSharedStringTuple* GA_ATIString::getAIFSharedStringTuple() const noexcept {
  return &theStringInterface;
}

// Lengthens myHandles and never shortens it. With a tuple size of 2, growing to 3 offsets gives 6
// handles, the new ones -1.
void GA_ATIString::growTo(GA_Offset offset_size) {
  const size_t k = static_cast<size_t>(myTupleSize);
  // The limit is tested by division because the product itself could overflow; k is tested first
  // so that a tuple size of 0 does not divide by zero.
  if (!GAisValid(offset_size) || (k != 0 && static_cast<size_t>(offset_size) > SIZE_MAX / 4 / k)) {
    throw std::length_error("GA_ATIString: too many values");
  }
  const size_t wanted = static_cast<size_t>(offset_size) * k;
  if (wanted > myHandles.size()) {
    myHandles.resize(wanted, -1);
  }
}

// Lays the handles out again for the new tuple size: from 2 to 3 components, {0, -1, 1, 0} becomes
// {0, -1, -1, 1, 0, -1}. Everything that can throw comes before the first release, so a failure
// leaves the attribute as it was.
void GA_ATIString::changeTupleSize(int tuple_size) {
  const size_t old_k = static_cast<size_t>(myTupleSize);
  const size_t new_k = static_cast<size_t>(tuple_size);
  // An attribute of no components (GA_Detail::addLoadedAttribute) has one element per offset.
  const size_t elements =
      old_k == 0 ? static_cast<size_t>(getIndexMap().offsetSize()) : myHandles.size() / old_k;
  if (new_k != 0 && elements > SIZE_MAX / 4 / new_k) {
    throw std::length_error("GA_ATIString: too many values");
  }
  // Kept handles move to their new place rather than gain a user, so their use counts stay as they
  // are.
  std::vector<GA_StringIndexType> resized(elements * new_k, -1);
  for (size_t e = 0; e < elements; ++e) {
    for (size_t comp = 0; comp < new_k && comp < old_k; ++comp) {
      resized[e * new_k + comp] = myHandles[e * old_k + comp];
    }
  }
  // The components that go give up their texts.
  for (size_t e = 0; e < elements; ++e) {
    for (size_t comp = new_k; comp < old_k; ++comp) {
      if (myHandles[e * old_k + comp] >= 0) {
        release(myHandles[e * old_k + comp]);
      }
    }
  }
  myHandles.swap(resized);
  myTupleSize = tuple_size;
}

// Returns the handle of the text, adding the text with a count of 0 if it is new. The caller must
// then count the use, since getTableString treats a count of 0 as no text.
GA_StringIndexType GA_ATIString::handleFor(std::string_view text) {
  const auto found = myLookup.find(text);
  if (found != myLookup.end()) {
    return found->second;
  }
  if (!myFree.empty()) {
    const GA_StringIndexType handle = myFree.back();
    Entry& entry = myTable[static_cast<size_t>(handle)];
    entry.text.assign(text);
    try {
      myLookup.emplace(std::string_view(entry.text), handle);
    } catch (...) {
      entry.text.clear();
      throw;
    }
    // The handle leaves the free list after the lookup has accepted it, so a failed insertion
    // leaves it there for the next text.
    myFree.pop_back();
    return handle;
  }
  if (myTable.size() >= static_cast<size_t>(INT32_MAX)) {
    throw std::length_error("GA_ATIString::setString: the string table is full");
  }
  const auto handle = static_cast<GA_StringIndexType>(myTable.size());
  myTable.push_back(Entry{std::string(text), 0});
  try {
    myLookup.emplace(std::string_view(myTable.back().text), handle);
  } catch (...) {
    // Takes the new entry back so that the table and the lookup still agree after a failure.
    myTable.pop_back();
    throw;
  }
  return handle;
}

void GA_ATIString::release(GA_StringIndexType handle) noexcept {
  Entry& entry = myTable[static_cast<size_t>(handle)];
  if (--entry.uses != 0) {
    return;
  }
  // The text is the key to erase, so it must still be intact here; its memory is given up
  // afterwards.
  myLookup.erase(std::string_view(entry.text));
  std::string().swap(entry.text);
  try {
    myFree.push_back(handle);
  } catch (...) {
    // The handle is not given out again; the table stays right.
  }
}

// An empty or null text clears the component to -1. The position is checked before handleFor, so a
// bad one adds nothing to the table.
void GA_ATIString::setString(GA_Offset offset, const UT_StringHolder& text, int comp) {
  checkElement(offset, comp, "GA_ATIString::setString");
  const GA_StringIndexType handle =
      text.length() > 0
          ? handleFor(std::string_view(text.buffer(), static_cast<size_t>(text.length())))
          : -1;
  GA_StringIndexType& slot =
      myHandles[static_cast<size_t>(offset) * static_cast<size_t>(myTupleSize) +
                static_cast<size_t>(comp)];
  const GA_StringIndexType old = slot;
  // Writing the text that is already there must not touch its count.
  if (old == handle) {
    return;
  }
  if (handle >= 0) {
    ++myTable[static_cast<size_t>(handle)].uses;
  }
  slot = handle;
  if (old >= 0) {
    release(old);
  }
}

GA_StringIndexType GA_ATIString::getStringIndex(GA_Offset offset, int comp) const {
  checkElement(offset, comp, "GA_ATIString::getStringIndex");
  return myHandles[static_cast<size_t>(offset) * static_cast<size_t>(myTupleSize) +
                   static_cast<size_t>(comp)];
}

const char* GA_ATIString::getString(GA_Offset offset, int comp) const {
  return getTableString(getStringIndex(offset, comp));
}

// Returns null for -1, for a handle past the table and for a freed handle, whose entry stays in
// the table with a count of 0.
const char* GA_ATIString::getTableString(GA_StringIndexType handle) const noexcept {
  if (handle < 0 || static_cast<size_t>(handle) >= myTable.size() ||
      myTable[static_cast<size_t>(handle)].uses == 0) {
    return nullptr;
  }
  return myTable[static_cast<size_t>(handle)].text.c_str();
}

int GA_AIFStringTuple::getTupleSize(const GA_Attribute* attrib) const noexcept {
  const GA_ATIString* strings = GA_ATIString::cast(attrib);
  return strings ? strings->getTupleSize() : 0;
}

const char* GA_AIFStringTuple::getString(const GA_Attribute* attrib, GA_Offset offset,
                                         int comp) const {
  const GA_ATIString* strings = attrib_at<GA_ATIString>(attrib, offset, comp);
  return strings ? strings->getString(offset, comp) : nullptr;
}

bool GA_AIFStringTuple::setString(GA_Attribute* attrib, GA_Offset offset, const char* text,
                                  int comp) const {
  // The const_cast only undoes the const that attrib_at adds: the caller passed a mutable
  // attribute.
  GA_ATIString* strings = const_cast<GA_ATIString*>(attrib_at<GA_ATIString>(attrib, offset, comp));
  if (!strings) {
    return false;
  }
  strings->setString(offset, UT_StringHolder(text), comp);
  return true;
}

GA_Size GA_AIFSharedStringTuple::getTableEntries(const GA_Attribute* attrib) const noexcept {
  const GA_ATIString* strings = GA_ATIString::cast(attrib);
  return strings ? strings->getTableEntries() : 0;
}

GA_StringIndexType GA_AIFSharedStringTuple::getHandle(const GA_Attribute* attrib, GA_Offset offset,
                                                      int comp) const noexcept {
  const GA_ATIString* strings = attrib_at<GA_ATIString>(attrib, offset, comp);
  return strings ? strings->getStringIndex(offset, comp) : -1;
}

const char* GA_AIFSharedStringTuple::getTableString(const GA_Attribute* attrib,
                                                    GA_StringIndexType handle) const noexcept {
  const GA_ATIString* strings = GA_ATIString::cast(attrib);
  return strings ? strings->getTableString(handle) : nullptr;
}

// Starts at the first handle that has a text. An attribute that is not a string attribute leaves
// myAttrib null, which atEnd reports as the end.
GA_AIFSharedStringTuple::iterator GA_AIFSharedStringTuple::begin(
    const GA_Attribute* attrib) const noexcept {
  iterator it;
  it.myAttrib = GA_ATIString::cast(attrib);
  it.skipEmpty();
  return it;
}

bool GA_AIFSharedStringTuple::iterator::atEnd() const noexcept {
  return !myAttrib || myHandle >= myAttrib->getTableEntries();
}

// Stepping at the end does nothing, so the handle stays at the table size.
GA_AIFSharedStringTuple::iterator& GA_AIFSharedStringTuple::iterator::operator++() noexcept {
  if (!atEnd()) {
    ++myHandle;
    skipEmpty();
  }
  return *this;
}

// Freed handles leave gaps below getTableEntries: with handle 0 freed and 1 in use, iteration
// begins at 1.
void GA_AIFSharedStringTuple::iterator::skipEmpty() noexcept {
  while (!atEnd() && myAttrib->getTableString(myHandle) == nullptr) {
    ++myHandle;
  }
}

const char* GA_AIFSharedStringTuple::iterator::getString() const noexcept {
  return myAttrib ? myAttrib->getTableString(myHandle) : nullptr;
}
