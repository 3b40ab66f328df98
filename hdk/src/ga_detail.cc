#include <algorithm>
#include <stdexcept>
#include <string>

#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Defaults.h"
#include "GA/GA_Detail.h"
#include "GA/GA_PolyCounts.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveList.h"
#include "GA/GA_ReuseStrategy.h"

namespace {

bool is_valid_name(const UT_StringRef& name) noexcept {
  const char* text = name.buffer();
  const exint length = name.length();
  if (!text || length == 0 || (text[0] >= '0' && text[0] <= '9')) {
    return false;
  }
  for (exint i = 0; i < length; ++i) {
    const char c = text[i];
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

bool is_owner(GA_AttributeOwner owner) noexcept {
  return owner >= GA_ATTRIB_VERTEX && owner < GA_ATTRIB_OWNER_N;
}

bool is_scope(GA_AttributeScope scope) noexcept {
  return scope == GA_SCOPE_PUBLIC || scope == GA_SCOPE_PRIVATE || scope == GA_SCOPE_GROUP;
}

GA_Storage storage_of(const GA_Attribute& attrib) noexcept {
  const GA_ATINumeric* numeric = GA_ATINumeric::cast(&attrib);
  return numeric ? numeric->getStorage() : GA_STORE_STRING;
}

}  // namespace

GA_Detail::GA_Detail(GA_Storage p_storage)
    : myPointMap(*this, GA_ATTRIB_POINT),
      myVertexMap(*this, GA_ATTRIB_VERTEX),
      myPrimitiveMap(*this, GA_ATTRIB_PRIMITIVE),
      myGlobalMap(*this, GA_ATTRIB_DETAIL),
      myPrimitives(*this) {
  myGlobalMap.addElementBlock(1);
  const GA_StorageClass p_class = GAgetStorageClass(p_storage);
  if (p_class != GA_STORECLASS_INT && p_class != GA_STORECLASS_REAL) {
    p_storage = GA_STORE_REAL32;
  }
  myP = static_cast<GA_ATINumeric*>(
      createAttribute(p_storage, GA_ATTRIB_POINT, GA_SCOPE_PUBLIC, "P", 3, GA_Defaults(0.0)));
}

GA_Detail::~GA_Detail() = default;

const GA_IndexMap& GA_Detail::getIndexMap(GA_AttributeOwner owner) const {
  return const_cast<GA_Detail*>(this)->getIndexMap(owner);
}

GA_IndexMap& GA_Detail::getIndexMap(GA_AttributeOwner owner) {
  switch (owner) {
    case GA_ATTRIB_VERTEX:
      return myVertexMap;
    case GA_ATTRIB_POINT:
      return myPointMap;
    case GA_ATTRIB_PRIMITIVE:
      return myPrimitiveMap;
    case GA_ATTRIB_DETAIL:
      return myGlobalMap;
    default:
      throw std::invalid_argument("GA_Detail::getIndexMap: no element class " +
                                  std::to_string(static_cast<int>(owner)));
  }
}

void GA_Detail::growElements(GA_AttributeOwner owner, GA_Offset offset_size) {
  const size_t size = static_cast<size_t>(offset_size);
  if (owner == GA_ATTRIB_VERTEX && myVertexPoints.size() < size) {
    myVertexPoints.resize(size, GA_INVALID_OFFSET);
  } else if (owner == GA_ATTRIB_PRIMITIVE) {
    myPrimitives.growTo(offset_size);
  }
  for (const auto& attrib : myDicts[owner].myAttribs) {
    attrib->growTo(offset_size);
  }
}

bool GA_Detail::destroyPointOffset(GA_Offset offset) {
  if (!myPointMap.destroyOffset(offset)) {
    return false;
  }
  std::replace(myVertexPoints.begin(), myVertexPoints.end(), offset, GA_INVALID_OFFSET);
  return true;
}

bool GA_Detail::destroyPrimitiveOffset(GA_Offset offset, bool and_points) {
  if (!myPrimitiveMap.isOffsetActive(offset)) {
    return false;
  }
  // Both maps take their table form first: that may allocate, and nothing has changed yet.
  if (myPrimitiveMap.isTrivialMap()) {
    myPrimitiveMap.makeTables();
  }
  if (myVertexMap.isTrivialMap()) {
    myVertexMap.makeTables();
  }
  const size_t prim = static_cast<size_t>(offset);
  const GA_Offset first = myPrimitives.myFirstVertex[prim];
  const GA_Size count = myPrimitives.myVertexCount[prim];
  std::vector<GA_Offset> points;
  if (and_points) {
    points.reserve(static_cast<size_t>(count));
  }
  for (GA_Size i = 0; i < count; ++i) {
    GA_Offset& point = myVertexPoints[static_cast<size_t>(first + i)];
    if (and_points && point != GA_INVALID_OFFSET) {
      points.push_back(point);
    }
    point = GA_INVALID_OFFSET;
    myVertexMap.destroyOffset(first + i);
  }
  myPrimitiveMap.destroyOffset(offset);
  myPrimitives.myTypes[prim] = GA_PRIMNONE;
  myPrimitives.myVertexCount[prim] = 0;
  for (const GA_Offset point : points) {
    if (std::find(myVertexPoints.begin(), myVertexPoints.end(), point) == myVertexPoints.end()) {
      myPointMap.destroyOffset(point);
    }
  }
  return true;
}

GA_Attribute* GA_Detail::getP() noexcept {
  return myP;
}

const GA_Attribute* GA_Detail::getP() const noexcept {
  return myP;
}

UT_Vector3F GA_Detail::getPos3(GA_Offset point) const {
  myP->checkElement(point, 2, "GA_Detail::getPos3");
  return UT_Vector3F(myP->getValue<fpreal32>(point, 0), myP->getValue<fpreal32>(point, 1),
                     myP->getValue<fpreal32>(point, 2));
}

UT_Vector3D GA_Detail::getPos3D(GA_Offset point) const {
  myP->checkElement(point, 2, "GA_Detail::getPos3D");
  return UT_Vector3D(myP->getValue<fpreal64>(point, 0), myP->getValue<fpreal64>(point, 1),
                     myP->getValue<fpreal64>(point, 2));
}

void GA_Detail::setPos3(GA_Offset point, const UT_Vector3F& position) {
  myP->checkElement(point, 2, "GA_Detail::setPos3");
  for (int c = 0; c < 3; ++c) {
    myP->setValue<fpreal32>(point, c, position(c));
  }
}

void GA_Detail::setPos3(GA_Offset point, const UT_Vector3D& position) {
  myP->checkElement(point, 2, "GA_Detail::setPos3");
  for (int c = 0; c < 3; ++c) {
    myP->setValue<fpreal64>(point, c, position(c));
  }
}

GA_Offset GA_Detail::vertexPoint(GA_Offset vertex) const noexcept {
  return myVertexMap.isOffsetActive(vertex) ? myVertexPoints[static_cast<size_t>(vertex)]
                                            : GA_INVALID_OFFSET;
}

void GA_Detail::setVertexPoint(GA_Offset vertex, GA_Offset point) {
  if (!myVertexMap.isOffsetActive(vertex)) {
    throw std::out_of_range("GA_Detail::setVertexPoint: no vertex at offset " +
                            std::to_string(vertex));
  }
  if (point != GA_INVALID_OFFSET && !myPointMap.isOffsetActive(point)) {
    throw std::out_of_range("GA_Detail::setVertexPoint: no point at offset " +
                            std::to_string(point));
  }
  myVertexPoints[static_cast<size_t>(vertex)] = point;
}

GA_PrimitiveTypeId GA_Detail::getPrimitiveTypeId(GA_Offset prim) const noexcept {
  return myPrimitiveMap.isOffsetActive(prim) ? myPrimitives.myTypes[static_cast<size_t>(prim)]
                                             : GA_PRIMNONE;
}

GA_Size GA_Detail::getPrimitiveVertexCount(GA_Offset prim) const noexcept {
  return myPrimitiveMap.isOffsetActive(prim) ? myPrimitives.myVertexCount[static_cast<size_t>(prim)]
                                             : 0;
}

GA_Offset GA_Detail::getPrimitiveVertexOffset(GA_Offset prim, GA_Size i) const noexcept {
  if (i < 0 || i >= getPrimitiveVertexCount(prim)) {
    return GA_INVALID_OFFSET;
  }
  return myPrimitives.myFirstVertex[static_cast<size_t>(prim)] + i;
}

bool GA_Detail::getPrimitiveClosedFlag(GA_Offset prim) const noexcept {
  return myPrimitiveMap.isOffsetActive(prim) &&
         myPrimitives.myClosed[static_cast<size_t>(prim)] != 0;
}

GA_Offset GA_Detail::appendPrimitiveBlock(GA_PrimitiveTypeId type, const GA_PolyCounts& sizes,
                                          bool closed, GA_Offset startpt, GA_Size npoints,
                                          const int* pointnumbers) {
  const GA_Size nprims = sizes.getNumPolygons();
  const GA_Size nvertices = sizes.getNumVertices();
  if (nprims == 0) {
    return myPrimitiveMap.offsetSize();
  }
  if (nvertices > 0) {
    if (!pointnumbers) {
      throw std::invalid_argument("buildBlock: no point numbers");
    }
    if (startpt < 0 || startpt > myPointMap.offsetSize()) {
      throw std::invalid_argument("buildBlock: start point " + std::to_string(startpt) +
                                  " is not a point offset");
    }
    for (GA_Size k = 0; k < nvertices; ++k) {
      const int number = pointnumbers[k];
      if (number < 0 || number >= npoints || !myPointMap.isOffsetActive(startpt + number)) {
        throw std::invalid_argument("buildBlock: point number " + std::to_string(number) +
                                    " (entry " + std::to_string(k) + ") names no point");
      }
    }
  }
  const GA_Offset first_vertex = myVertexMap.addElementBlock(nvertices);
  const GA_Offset first_prim = myPrimitiveMap.addElementBlock(nprims);

  for (GA_Size k = 0; k < nvertices; ++k) {
    myVertexPoints[static_cast<size_t>(first_vertex + k)] = startpt + pointnumbers[k];
  }
  GA_Offset prim = first_prim;
  GA_Offset vertex = first_vertex;
  for (exint run = 0; run < sizes.getNumRuns(); ++run) {
    const GA_Size size = sizes.getRunSize(run);
    const GA_Size count = sizes.getRunCount(run);
    for (GA_Size i = 0; i < count; ++i, ++prim, vertex += size) {
      const size_t at = static_cast<size_t>(prim);
      myPrimitives.myTypes[at] = type.get();
      myPrimitives.myFirstVertex[at] = vertex;
      myPrimitives.myVertexCount[at] = size;
      myPrimitives.myClosed[at] = closed ? 1 : 0;
    }
  }
  return first_prim;
}

const GA_AttributeDict& GA_Detail::getAttributeDict(GA_AttributeOwner owner) const {
  if (!is_owner(owner)) {
    throw std::invalid_argument("GA_Detail::getAttributeDict: no element class " +
                                std::to_string(static_cast<int>(owner)));
  }
  return myDicts[owner];
}

GA_Attribute* GA_Detail::findAttribute(GA_AttributeOwner owner, GA_AttributeScope scope,
                                       const UT_StringRef& name) const noexcept {
  return is_owner(owner) ? myDicts[owner].find(scope, name) : nullptr;
}

bool GA_Detail::destroyAttribute(GA_AttributeOwner owner, GA_AttributeScope scope,
                                 const UT_StringRef& name) {
  GA_Attribute* attrib = findAttribute(owner, scope, name);
  if (!attrib || attrib == myP) {
    return false;
  }
  destroyAttributeAt(owner, attrib);
  return true;
}

void GA_Detail::destroyAttributeAt(GA_AttributeOwner owner, GA_Attribute* attrib) {
  auto& attribs = myDicts[owner].myAttribs;
  attribs.erase(std::find_if(attribs.begin(), attribs.end(),
                             [attrib](const auto& held) { return held.get() == attrib; }));
}

GA_Attribute* GA_Detail::createAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                         GA_AttributeScope scope, const UT_StringHolder& name,
                                         int tuple_size, const GA_Defaults& defaults) {
  const GA_IndexMap& map = getIndexMap(owner);
  std::unique_ptr<GA_Attribute> attrib;
  if (storage == GA_STORE_STRING) {
    attrib.reset(new GA_ATIString(map, scope, name, tuple_size));
  } else {
    attrib.reset(new GA_ATINumeric(map, scope, name, storage, tuple_size, defaults));
  }
  attrib->growTo(map.offsetSize());
  auto& attribs = myDicts[owner].myAttribs;
  attribs.push_back(std::move(attrib));
  return attribs.back().get();
}

GA_Attribute* GA_Detail::addTupleAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                           GA_AttributeScope scope, const UT_StringHolder& name,
                                           int tuple_size, const GA_Defaults& defaults,
                                           const GA_ReuseStrategy& reuse) {
  if (GAgetStorageClass(storage) == GA_STORECLASS_INVALID || !is_owner(owner) || !is_scope(scope) ||
      tuple_size < 1 || !is_valid_name(name)) {
    return nullptr;
  }
  GA_Attribute* existing = myDicts[owner].find(scope, name);
  if (!existing) {
    return createAttribute(storage, owner, scope, name, tuple_size, defaults);
  }

  const GA_Storage existing_storage = storage_of(*existing);
  const bool same_class = GAgetStorageClass(existing_storage) == GAgetStorageClass(storage);
  bool accepted = true;
  if (reuse.getTypeStrategy() != GA_ReuseStrategy::TYPE_ANY &&
      (existing_storage == GA_STORE_STRING) != (storage == GA_STORE_STRING)) {
    accepted = false;
  }
  bool promote = false;
  switch (reuse.getStorageStrategy()) {
    case GA_ReuseStrategy::STORAGE_MATCH:
      accepted = accepted && existing_storage == storage;
      break;
    case GA_ReuseStrategy::STORAGE_CLASS:
      accepted = accepted && same_class;
      break;
    case GA_ReuseStrategy::STORAGE_PROMOTE:
      accepted = accepted && same_class;
      promote = accepted && storage != GA_STORE_STRING &&
                GAsizeofStorage(storage) > GAsizeofStorage(existing_storage);
      break;
    case GA_ReuseStrategy::STORAGE_ANY:
      break;
    default:
      accepted = false;
  }
  bool grow = false;
  switch (reuse.getTupleSizeStrategy()) {
    case GA_ReuseStrategy::TUPLE_MATCH:
      accepted = accepted && existing->getTupleSize() == tuple_size;
      break;
    case GA_ReuseStrategy::TUPLE_AT_LEAST:
      accepted = accepted && existing->getTupleSize() >= tuple_size;
      break;
    case GA_ReuseStrategy::TUPLE_ANY:
      break;
    case GA_ReuseStrategy::TUPLE_GROW:
      grow = accepted && existing->getTupleSize() < tuple_size;
      break;
    default:
      accepted = false;
  }

  if (accepted) {
    if (promote) {
      static_cast<GA_ATINumeric*>(existing)->setStorage(storage);
    }
    if (grow) {
      existing->changeTupleSize(tuple_size);
    }
    return existing;
  }
  switch (reuse.getFailureStrategy()) {
    case GA_ReuseStrategy::FAIL_EXISTING:
      return existing;
    case GA_ReuseStrategy::FAIL_DESTROY:
      if (existing != myP) {
        destroyAttributeAt(owner, existing);
      }
      return nullptr;
    case GA_ReuseStrategy::FAIL_REPLACE: {
      if (existing == myP) {
        return nullptr;
      }
      // The new attribute is made first, so that a failure leaves the old one in place.
      GA_Attribute* created = createAttribute(storage, owner, scope, name, tuple_size, defaults);
      destroyAttributeAt(owner, existing);
      return created;
    }
    default:
      return nullptr;
  }
}

void GA_PrimitiveList::growTo(GA_Offset offset_size) {
  const size_t size = static_cast<size_t>(offset_size);
  if (myTypes.size() >= size) {
    return;
  }
  myTypes.resize(size, GA_PRIMNONE);
  myFirstVertex.resize(size, GA_INVALID_OFFSET);
  myVertexCount.resize(size, 0);
  myClosed.resize(size, 0);
}

const GA_Primitive* GA_PrimitiveList::get(GA_Offset offset) const {
  if (!myDetail->getPrimitiveMap().isOffsetActive(offset)) {
    return nullptr;
  }
  if (static_cast<size_t>(offset) >= myObjects.size()) {
    hardenPrimitives();
  }
  return &myObjects[static_cast<size_t>(offset)];
}

GA_Primitive* GA_PrimitiveList::get(GA_Offset offset) {
  return const_cast<GA_Primitive*>(static_cast<const GA_PrimitiveList*>(this)->get(offset));
}

void GA_PrimitiveList::hardenPrimitives() const {
  const size_t size = static_cast<size_t>(myDetail->getNumPrimitiveOffsets());
  for (size_t offset = myObjects.size(); offset < size; ++offset) {
    myObjects.push_back(GA_Primitive(myDetail, static_cast<GA_Offset>(offset)));
  }
}

bool GA_PrimitiveList::isHardened() const noexcept {
  return myObjects.size() == static_cast<size_t>(myDetail->getNumPrimitiveOffsets());
}

GA_Index GA_Primitive::getMapIndex() const {
  return myDetail->primitiveIndex(myOffset);
}

GA_PrimitiveTypeId GA_Primitive::getTypeId() const noexcept {
  return myDetail->getPrimitiveTypeId(myOffset);
}

GA_Size GA_Primitive::getVertexCount() const noexcept {
  return myDetail->getPrimitiveVertexCount(myOffset);
}

GA_Offset GA_Primitive::getVertexOffset(GA_Size i) const noexcept {
  return myDetail->getPrimitiveVertexOffset(myOffset, i);
}

GA_Offset GA_Primitive::getPointOffset(GA_Size i) const noexcept {
  return myDetail->vertexPoint(getVertexOffset(i));
}

GA_Index GA_Primitive::getPointIndex(GA_Size i) const {
  return myDetail->pointIndex(getPointOffset(i));
}

bool GA_Primitive::isClosed() const noexcept {
  return myDetail->getPrimitiveClosedFlag(myOffset);
}

GA_Attribute* GA_Detail::addLoadedAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                            const UT_StringHolder& name, int tuple_size) {
  if (GAgetStorageClass(storage) == GA_STORECLASS_INVALID || !is_owner(owner) || tuple_size < 0 ||
      myDicts[owner].find(GA_SCOPE_PUBLIC, name)) {
    return nullptr;
  }
  return createAttribute(storage, owner, GA_SCOPE_PUBLIC, name, tuple_size, GA_Defaults(0.0));
}
