// GA_AIFSharedStringTuple: the string interface with access to the table of distinct strings
// (GA_Attribute::getAIFSharedStringTuple()). Handles and table entries are those of
// GA_ATIString.
#pragma once

#include "GA/GA_AIFStringTuple.h"

class GA_ATIString;

class GA_AIFSharedStringTuple : public GA_AIFStringTuple {
 public:
  // Visits the table's entries in handle order, skipping the handles without a text.
  class iterator {
   public:
    iterator() noexcept = default;
    bool atEnd() const noexcept;
    iterator& operator++() noexcept;
    GA_StringIndexType getHandle() const noexcept { return myHandle; }
    // The current entry's text; null at the end.
    const char* getString() const noexcept;

    // As in the host, the comparison is not const and there is no operator!=: walk the table
    // with atEnd() and ++.
    bool operator==(const iterator& other) noexcept {
      return (atEnd() && other.atEnd()) ||
             (myAttrib == other.myAttrib && myHandle == other.myHandle);
    }

   private:
    friend class GA_AIFSharedStringTuple;

    void skipEmpty() noexcept;

    const GA_ATIString* myAttrib = nullptr;
    GA_StringIndexType myHandle = 0;
  };

  // An upper bound of the table's handles (every handle is below it; a handle below it may have
  // no text, as a text that no element uses can leave the table); 0 for a non-string attribute.
  GA_Size getTableEntries(const GA_Attribute* attrib) const noexcept;
  // The handle of that component: -1 for no string, and for an attribute that is not a string
  // attribute or an offset or component outside it.
  GA_StringIndexType getHandle(const GA_Attribute* attrib, GA_Offset offset,
                               int comp = 0) const noexcept;
  // The text of a handle, or null when the handle has no text.
  const char* getTableString(const GA_Attribute* attrib, GA_StringIndexType handle) const noexcept;

  // An iterator over the table of `attrib`; at its end at once for a non-string attribute.
  iterator begin(const GA_Attribute* attrib) const noexcept;
  iterator end() const noexcept { return iterator(); }
};
