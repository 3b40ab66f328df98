// GA_ATIString: a string attribute. Each component of each element holds a handle into the
// attribute's table of distinct strings, or no string (handle -1, read as the empty text).
//
// The table holds each distinct text once, with a count of the components that use it. As in
// the host, a text that no component uses any more leaves the table, and its handle may later be
// given to another text: the table can have handles without a text, getTableEntries() is only an
// upper bound of the handles, and the table's iterator skips the handles without a text. A new
// text takes a freed handle if there is one, else the next one from 0 on. Setting the empty text
// stores "no string".
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GA/GA_Attribute.h"

class GA_ATIString : public GA_Attribute {
 public:
  static bool isType(const GA_Attribute* attrib) noexcept {
    return attrib && &attrib->getType() == theAttributeType;
  }
  // The attribute as a string one, or null when it is none.
  static GA_ATIString* cast(GA_Attribute* attrib) noexcept {
    return isType(attrib) ? static_cast<GA_ATIString*>(attrib) : nullptr;
  }
  static const GA_ATIString* cast(const GA_Attribute* attrib) noexcept {
    return isType(attrib) ? static_cast<const GA_ATIString*>(attrib) : nullptr;
  }

  GA_StorageClass getStorageClass() const noexcept override { return GA_STORECLASS_STRING; }

  // The number of strings per element, as in the kit. It hides GA_Attribute::getTupleSize(),
  // which answers 1 for a string attribute, as for every attribute without a numeric tuple
  // interface: asked through a GA_Attribute, the size is GA_AIFStringTuple::getTupleSize's.
  int getTupleSize() const noexcept { return myTupleSize; }

  // Stores a copy of `text` in component `comp` of the element at `offset`. Throws
  // std::out_of_range for an offset or component outside the attribute, std::length_error when
  // the table would need more than 2^31 - 1 entries.
  void setString(GA_Offset offset, const UT_StringHolder& text, int comp = 0);
  // The text of that component, or null for no string; throws std::out_of_range as above.
  const char* getString(GA_Offset offset, int comp = 0) const;
  // The handle of that component, -1 for no string; throws std::out_of_range as above.
  GA_StringIndexType getStringIndex(GA_Offset offset, int comp = 0) const;

  // An upper bound of the handles: every handle is below it.
  GA_Size getTableEntries() const noexcept { return static_cast<GA_Size>(myTable.size()); }
  // The text of a handle, or null when the handle has none (also once its text left the table).
  const char* getTableString(GA_StringIndexType handle) const noexcept;

  const GA_AIFStringTuple* getAIFStringTuple() const noexcept override;
  const GA_AIFSharedStringTuple* getAIFSharedStringTuple() const noexcept override;

 private:
  friend class GA_Detail;
  friend class GA_AIFStringTuple;

  // The type's identity; as in the host, private.
  static const GA_AttributeType* const theAttributeType;

  GA_ATIString(const GA_IndexMap& map, GA_AttributeScope scope, const UT_StringHolder& name,
               int tuple_size);

  void growTo(GA_Offset offset_size) override;
  void changeTupleSize(int tuple_size) override;

  // The handle of `text` (not empty), entered into the table (with no use yet) if it is not
  // there.
  GA_StringIndexType handleFor(std::string_view text);
  // One use of `handle` fewer; its text leaves the table with the last one.
  void release(GA_StringIndexType handle) noexcept;

  struct Entry {
    std::string text;
    // The components that use the text; 0 for a handle without a text.
    uint64 uses;
  };

  std::vector<GA_StringIndexType> myHandles;
  // A deque, so that the entries never move and the views in myLookup stay valid.
  std::deque<Entry> myTable;
  std::unordered_map<std::string_view, GA_StringIndexType> myLookup;
  // Handles whose text left the table, for new texts.
  std::vector<GA_StringIndexType> myFree;
};
