// GA_ATIString: a string attribute. Each component of each element holds a handle into the
// attribute's table of distinct strings, or no string (handle -1, read as the empty text).
//
// The table holds each distinct text once; a text keeps its handle for the attribute's life
// and stays in the table even when no element uses it any more. Handles are given out from 0
// in the order texts are first stored. Setting the empty text stores "no string".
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

  // Stores a copy of `text` in component `comp` of the element at `offset`. Throws
  // std::out_of_range for an offset or component outside the attribute, std::length_error when
  // the table would need more than 2^31 - 1 entries.
  void setString(GA_Offset offset, const UT_StringHolder& text, int comp = 0);
  // The text of that component, or null for no string; throws std::out_of_range as above.
  const char* getString(GA_Offset offset, int comp = 0) const;
  // The handle of that component, -1 for no string; throws std::out_of_range as above.
  GA_StringIndexType getStringIndex(GA_Offset offset, int comp = 0) const;

  // The number of table entries: every handle is below it.
  GA_Size getTableEntries() const noexcept { return static_cast<GA_Size>(myTable.size()); }
  // The text of a handle, or null when the handle is not in the table.
  const char* getTableString(GA_StringIndexType handle) const noexcept;

  const GA_AIFStringTuple* getAIFStringTuple() const noexcept override;
  const GA_AIFSharedStringTuple* getAIFSharedStringTuple() const noexcept override;

 private:
  friend class GA_Detail;
  friend class GA_AIFStringTuple;

  // The type's identity; as in the host, private.
  static const GA_AttributeType* const theAttributeType;

  // The number of string components per element (getTupleSize() answers 1, as for every
  // attribute without a numeric tuple interface).
  int getStringTupleSize() const noexcept { return myTupleSize; }

  GA_ATIString(const GA_IndexMap& map, GA_AttributeScope scope, const UT_StringHolder& name,
               int tuple_size);

  void growTo(GA_Offset offset_size) override;
  void changeTupleSize(int tuple_size) override;

  std::vector<GA_StringIndexType> myHandles;
  // A deque, so that the texts never move and the views in myLookup stay valid.
  std::deque<std::string> myTable;
  std::unordered_map<std::string_view, GA_StringIndexType> myLookup;
};
