// GA_AIFStringTuple: the string interface of a string attribute
// (GA_Attribute::getAIFStringTuple()). Operations on an attribute that is not a string
// attribute, an offset outside it or a component beyond its tuple size answer false / null /
// 0 and change nothing.
#pragma once

#include "GA/GA_Types.h"

class GA_Attribute;

class GA_AIFStringTuple {
 public:
  virtual ~GA_AIFStringTuple() = default;

  int getTupleSize(const GA_Attribute* attrib) const noexcept;
  // The text of that component, or null for no string.
  const char* getString(const GA_Attribute* attrib, GA_Offset offset, int comp = 0) const;
  // Stores a copy of `text` (null or empty: no string); returns true when stored.
  bool setString(GA_Attribute* attrib, GA_Offset offset, const char* text, int comp) const;
};
