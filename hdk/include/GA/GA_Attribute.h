// GA_Attribute: one named attribute of one element class of a detail (points, vertices,
// primitives or the detail itself), holding a tuple of components per element offset.
//
// The detail owns its attributes; a pointer to one stays valid until the attribute is
// destroyed (GA_Detail::destroyAttribute, or a reuse rule that replaces it) or the detail goes.
// The values are reached through handles (GA/GA_Handle.h) and the attribute interfaces
// (getAIFTuple(), getAIFStringTuple(), getAIFSharedStringTuple()).
#pragma once

#include "GA/GA_AttributeType.h"
#include "GA/GA_Types.h"
#include "UT/UT_StringHolder.h"

class GA_AIFSharedStringTuple;
class GA_AIFStringTuple;
class GA_AIFTuple;
class GA_Detail;
class GA_IndexMap;

class GA_Attribute {
 public:
  virtual ~GA_Attribute();
  GA_Attribute(const GA_Attribute&) = delete;
  GA_Attribute& operator=(const GA_Attribute&) = delete;

  const UT_StringHolder& getName() const noexcept { return myName; }
  GA_AttributeOwner getOwner() const noexcept;
  GA_AttributeScope getScope() const noexcept { return myScope; }
  // The size of the numeric tuple interface (getAIFTuple()); 1 for an attribute without one, as
  // every string attribute: a string attribute's number of strings per element comes from its
  // string interface (GA_AIFStringTuple::getTupleSize).
  int getTupleSize() const noexcept { return getAIFTuple() ? myTupleSize : 1; }
  const GA_AttributeType& getType() const noexcept { return *myType; }
  // GA_STORECLASS_INT or GA_STORECLASS_REAL for numeric attributes, GA_STORECLASS_STRING for
  // string attributes.
  virtual GA_StorageClass getStorageClass() const noexcept = 0;
  const GA_IndexMap& getIndexMap() const noexcept { return *myIndexMap; }
  GA_Detail& getDetail() const noexcept;

  // The attribute's interfaces, or null when it has none of that kind: numeric attributes
  // offer the tuple interface, string attributes the two string interfaces.
  virtual const GA_AIFTuple* getAIFTuple() const noexcept { return nullptr; }
  virtual const GA_AIFStringTuple* getAIFStringTuple() const noexcept { return nullptr; }
  virtual const GA_AIFSharedStringTuple* getAIFSharedStringTuple() const noexcept {
    return nullptr;
  }

 protected:
  GA_Attribute(const GA_AttributeType& type, const GA_IndexMap& map, GA_AttributeScope scope,
               const UT_StringHolder& name, int tuple_size);

  // Throws std::out_of_range unless `offset` lies in [0, offsetSize()) of the index map and
  // `comp` in [0, getTupleSize()); `what` names the caller in the message.
  void checkElement(GA_Offset offset, int comp, const char* what) const;
  // The same for the offsets [start, start + n).
  void checkBlock(GA_Offset start, GA_Size n, int comp, const char* what) const;
  // The same for the elements of index [start, start + n), which must all exist.
  void checkIndexBlock(GA_Index start, GA_Size n, int comp, const char* what) const;

  int myTupleSize;

 private:
  friend class GA_Detail;

  // Makes room for the offsets [0, offset_size); the new slots take the defaults.
  virtual void growTo(GA_Offset offset_size) = 0;
  // Changes the tuple size, keeping the components that stay; new ones take the defaults.
  virtual void changeTupleSize(int tuple_size) = 0;

  const GA_AttributeType* myType;
  const GA_IndexMap* myIndexMap;
  GA_AttributeScope myScope;
  UT_StringHolder myName;
};
