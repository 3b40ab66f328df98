// GA_AIFTuple: the numeric tuple interface of an attribute (GA_Attribute::getAIFTuple()).
//
// Reads and writes one component of one element in a caller's type, converting as
// GA_ATINumeric describes; a write without a component (comp -1, the default, as in the kit)
// writes every component of the element. Every operation answers false (or -1 /
// GA_STORE_INVALID) for an attribute that is not numeric, an offset outside the attribute or a
// component beyond its tuple size (for comp -1: an attribute without components), and then
// changes nothing.
#pragma once

#include "GA/GA_Types.h"

class GA_Attribute;

class GA_AIFTuple {
 public:
  int getTupleSize(const GA_Attribute* attrib) const noexcept;
  GA_Storage getStorage(const GA_Attribute* attrib) const noexcept;

  bool get(const GA_Attribute* attrib, GA_Offset offset, int32& value, int comp = 0) const;
  bool get(const GA_Attribute* attrib, GA_Offset offset, int64& value, int comp = 0) const;
  bool get(const GA_Attribute* attrib, GA_Offset offset, fpreal32& value, int comp = 0) const;
  bool get(const GA_Attribute* attrib, GA_Offset offset, fpreal64& value, int comp = 0) const;

  bool set(GA_Attribute* attrib, GA_Offset offset, int32 value, int comp = -1) const;
  bool set(GA_Attribute* attrib, GA_Offset offset, int64 value, int comp = -1) const;
  bool set(GA_Attribute* attrib, GA_Offset offset, fpreal32 value, int comp = -1) const;
  bool set(GA_Attribute* attrib, GA_Offset offset, fpreal64 value, int comp = -1) const;
};
