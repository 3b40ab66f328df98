/*
 * Ties together the element maps, attribute arrays, vertex-to-point table and primitive runs of
 * one geometry. Appending a block checks its input before the maps grow, and a new attribute is
 * sized to its map before it enters a dictionary. Polygons are stored as runs with consecutive
 * vertices, and the GA_Primitive objects are made on request as views that ask the detail for
 * their answers. Adding an attribute first looks for one of the same name and scope, and the reuse
 * strategy then decides whether to keep, widen or replace it. The vertex-to-point table holds
 * 32-bit values until a point no longer fits, then moves to full offsets.
 */
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include "GA/GA_AIFStringTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Defaults.h"
#include "GA/GA_Detail.h"
#include "GA/GA_PolyCounts.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveList.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GA/GA_ReuseStrategy.h"

namespace {

bool is_valid_name(const UT_StringRef& name) noexcept {
  const char* text = name.buffer();
  const exint length = name.length();
  // The null and length tests must come before text[0] is read. A leading digit is refused, so
  // "Cd_2" passes and "2Cd" does not.
  if (!text || length == 0 || (text[0] >= '0' && text[0] <= '9')) {
    return false;
  }
  for (exint i = 0; i < length; ++i) {
    const char c = text[i];
    // Plain ASCII ranges keep the result independent of the locale, which isalnum would not.
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

bool is_owner(GA_AttributeOwner owner) noexcept {
  // Callers index myDicts with an owner that has passed this test, so the element classes must
  // stay contiguous from GA_ATTRIB_VERTEX up to GA_ATTRIB_OWNER_N.
  return owner >= GA_ATTRIB_VERTEX && owner < GA_ATTRIB_OWNER_N;
}

bool is_scope(GA_AttributeScope scope) noexcept {
  // GA_SCOPE_INVALID is left out because the dictionary iterator reads it as "any scope"; an
  // attribute cannot be added under it.
  return scope == GA_SCOPE_PUBLIC || scope == GA_SCOPE_PRIVATE || scope == GA_SCOPE_GROUP;
}

GA_Storage storage_of(const GA_Attribute& attrib) noexcept {
  const GA_ATINumeric* numeric = GA_ATINumeric::cast(&attrib);
  // Whatever is not numeric counts as a string attribute; createAttribute makes just these two
  // kinds.
  return numeric ? numeric->getStorage() : GA_STORE_STRING;
}

// The storage that keeps the values of both: within one class the wider one (the existing one
// on a tie); where one is real, a real storage as wide as the wider of the two.
GA_Storage wider_storage(GA_Storage existing, GA_Storage requested) noexcept {
  const int existing_bytes = GAsizeofStorage(existing);
  const int requested_bytes = GAsizeofStorage(requested);
  const bool existing_real = GAgetStorageClass(existing) == GA_STORECLASS_REAL;
  const bool requested_real = GAgetStorageClass(requested) == GA_STORECLASS_REAL;
  if (existing_real == requested_real) {
    // The strict comparison keeps the existing storage on a tie, which spares the caller a
    // conversion.
    return requested_bytes > existing_bytes ? requested : existing;
  }
  // From here on exactly one of the two is real. It is kept if it is at least as wide as the
  // integer one: real32 with int32 stays real32, while real32 with int64 becomes real64.
  const int bytes = std::max(existing_bytes, requested_bytes);
  if (existing_real && existing_bytes >= bytes) {
    return existing;
  }
  if (requested_real && requested_bytes >= bytes) {
    return requested;
  }
  return bytes <= 2 ? GA_STORE_REAL16 : bytes == 4 ? GA_STORE_REAL32 : GA_STORE_REAL64;
}

}  // namespace

GA_Detail::GA_Detail(GA_Storage p_storage)
    : myPointMap(*this, GA_ATTRIB_POINT),
      myVertexMap(*this, GA_ATTRIB_VERTEX),
      myPrimitiveMap(*this, GA_ATTRIB_PRIMITIVE),
      myGlobalMap(*this, GA_ATTRIB_DETAIL),
      myPrimitives(*this) {
  // The detail class gets its single element at once, so that attributes created on it later have
  // an offset 0 to hold their value.
  myGlobalMap.addElementBlock(1);
  const GA_StorageClass p_class = GAgetStorageClass(p_storage);
  // P has to be numeric because the result is cast to GA_ATINumeric below, so a string or invalid
  // storage falls back to 32-bit reals.
  if (p_class != GA_STORECLASS_INT && p_class != GA_STORECLASS_REAL) {
    p_storage = GA_STORE_REAL32;
  }
  // The point dictionary owns the attribute and myP only refers to it. The functions that destroy
  // or replace attributes by name therefore refuse P, or this pointer would dangle.
  myP = static_cast<GA_ATINumeric*>(
      createAttribute(p_storage, GA_ATTRIB_POINT, GA_SCOPE_PUBLIC, "P", 3, GA_Defaults(0.0)));
}

GA_Detail::~GA_Detail() = default;

const GA_IndexMap& GA_Detail::getIndexMap(GA_AttributeOwner owner) const {
  // Casting const away is harmless here, since the other overload merely selects a member and
  // changes nothing.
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
      // createAttribute relies on this exception: it asks for the map before it uses the owner as
      // an index into myDicts.
      throw std::invalid_argument("GA_Detail::getIndexMap: no element class " +
                                  std::to_string(static_cast<int>(owner)));
  }
}

void GA_Detail::growElements(GA_AttributeOwner owner, GA_Offset offset_size) {
  const size_t size = static_cast<size_t>(offset_size);
  if (owner == GA_ATTRIB_VERTEX) {
    // Does nothing when appendPrimitiveBlock has already extended the table for the new vertices,
    // so the points it wrote are kept.
    myVertexPoints.growTo(size);
  }
  for (const auto& attrib : myDicts[owner].myAttribs) {
    attrib->growTo(offset_size);
  }
}

bool GA_Detail::destroyPointOffset(GA_Offset offset) {
  if (!myPointMap.destroyOffset(offset)) {
    return false;
  }
  // Vertices that used the point are detached, so that none refers to a destroyed point. This
  // scans the whole vertex table, so its cost grows with the number of vertices and not with the
  // number of uses.
  myVertexPoints.clearPoint(offset);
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
  const GA_PrimitiveList::Run* run = myPrimitives.find(offset);
  // For a run of quads that starts at primitive 10 and vertex 40, primitive 12 has its first
  // vertex at 40 + 2 * 4 = 48. Without a run the primitive has no vertices here, and just its own
  // offset is destroyed.
  const GA_Offset first =
      run ? run->first_vertex + (offset - run->first) * run->size : GA_Offset(0);
  const GA_Size count = run ? run->size : 0;
  std::vector<GA_Offset> points;
  if (and_points) {
    // Reserving here means that push_back in the loop below does not allocate once vertices have
    // begun to change.
    points.reserve(static_cast<size_t>(count));
  }
  for (GA_Size i = 0; i < count; ++i) {
    const size_t vertex = static_cast<size_t>(first + i);
    const GA_Offset point = myVertexPoints.get(vertex);
    if (and_points && point != GA_INVALID_OFFSET) {
      // The point is noted before the vertex's entry is cleared, since the entry is the only link
      // to it.
      points.push_back(point);
    }
    myVertexPoints.set(vertex, GA_INVALID_OFFSET);
    myVertexMap.destroyOffset(first + i);
  }
  // The run list is left as it is; whether a primitive within a run still exists is for the map to
  // say.
  myPrimitiveMap.destroyOffset(offset);
  for (const GA_Offset point : points) {
    // This waits until all the primitive's vertices are detached, so a point is kept only if a
    // vertex of some other primitive, or a loose one, still uses it. No vertex refers to the
    // destroyed point, so clearPoint is not needed. Each test may scan the whole vertex table.
    if (!myVertexPoints.holds(point)) {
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
  // Checking component 2, the highest one read, covers components 0 and 1 as well; the reads that
  // follow rely on it.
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
  myP->setValue3<fpreal32>(point, position(0), position(1), position(2));
}

void GA_Detail::setPos3(GA_Offset point, const UT_Vector3D& position) {
  myP->checkElement(point, 2, "GA_Detail::setPos3");
  myP->setValue3<fpreal64>(point, position(0), position(1), position(2));
}

GA_Offset GA_Detail::vertexPoint(GA_Offset vertex) const noexcept {
  // The map is asked first because the table is indexed directly. An inactive vertex gives
  // GA_INVALID_OFFSET, which callers use to skip it.
  return myVertexMap.isOffsetActive(vertex) ? myVertexPoints.get(static_cast<size_t>(vertex))
                                            : GA_INVALID_OFFSET;
}

void GA_Detail::setVertexPoint(GA_Offset vertex, GA_Offset point) {
  if (!myVertexMap.isOffsetActive(vertex)) {
    throw std::out_of_range("GA_Detail::setVertexPoint: no vertex at offset " +
                            std::to_string(int64(vertex)));
  }
  // GA_INVALID_OFFSET is accepted as a point and detaches the vertex. Any other value must name an
  // active point, so the table does not come to refer to a missing one.
  if (point != GA_INVALID_OFFSET && !myPointMap.isOffsetActive(point)) {
    throw std::out_of_range("GA_Detail::setVertexPoint: no point at offset " +
                            std::to_string(int64(point)));
  }
  myVertexPoints.set(static_cast<size_t>(vertex), point);
}

bool GA_Detail::getPrimitiveClosedFlag(GA_Offset prim) const noexcept {
  const GA_PrimitiveList::Run* run = liveRun(prim);
  return run && run->closed;
}

GA_Offset GA_Detail::appendPrimitiveBlock(GA_PrimitiveTypeId type, const GA_PolyCounts& sizes,
                                          bool closed, GA_Offset startpt, GA_Size npoints,
                                          const int* pointnumbers) {
  // A run whose int count wrapped around (GA_PolyCounts::append) is undefined in the host.
  for (exint run = 0; run < sizes.getNumRuns(); ++run) {
    // Run counts are checked before the totals are used, because the offsets and table sizes below
    // are computed from them.
    if (sizes.getRunCount(run) < 0) {
      throw std::invalid_argument("buildBlock: polygon run " + std::to_string(run) +
                                  " has a negative count (its int sum overflowed)");
    }
  }
  const GA_Size nprims = sizes.getNumPolygons();
  const GA_Size nvertices = sizes.getNumVertices();
  // The block's points are [startpt, startpt + npoints): the host leaves a range past the
  // detail's points undefined, so it is refused here, whatever the point numbers.
  if (!GAisValid(startpt) || npoints < 0 || startpt > myPointMap.offsetSize() ||
      npoints > myPointMap.offsetSize() - startpt) {
    throw std::invalid_argument("buildBlock: points " + std::to_string(int64(startpt)) + " to " +
                                std::to_string(int64(startpt) + npoints - 1) +
                                " run past the detail's " +
                                std::to_string(int64(myPointMap.offsetSize())) + " point offsets");
  }
  if (nprims == 0) {
    // An empty block adds nothing and returns the offset the next primitive would get. It comes
    // after the range test, so a bad point range is refused for it too.
    return myPrimitiveMap.offsetSize();
  }
  // The start of the new vertices has to be read before the map grows, as that moves the end.
  const GA_Offset first_vertex = myVertexMap.offsetSize();
  if (nvertices > 0) {
    if (!pointnumbers) {
      throw std::invalid_argument("buildBlock: no point numbers");
    }
    // The vertices' points are written while the numbers are checked, in one pass over them;
    // they stay invisible until the vertex map grows, and are cut off again when refused.
    int lowest = 0;
    int highest = 0;
    // With startpt 100, the number 3 is stored as point 103. The lowest and highest numbers come
    // back from the same pass, for the tests below.
    myVertexPoints.assignNumbers(static_cast<size_t>(first_vertex), startpt, pointnumbers,
                                 static_cast<size_t>(nvertices), myPointMap.offsetSize(), lowest,
                                 highest);
    // The live points of a trivial map form one run: both ends live means all are.
    const bool all_live =
        lowest >= 0 && highest < npoints &&
        (myPointMap.isTrivialMap()
             ? myPointMap.isOffsetActive(startpt + lowest) &&
                   myPointMap.isOffsetActive(startpt + highest)
             : std::all_of(pointnumbers, pointnumbers + nvertices, [&](int number) {
                 // Once points have been destroyed the live ones may have gaps between them, so
                 // here each number is looked up by itself.
                 return myPointMap.isOffsetActive(startpt + number);
               }));
    if (!all_live) {
      // The table is cut back before anything is thrown, so that its size again matches the vertex
      // map, which has not grown yet.
      myVertexPoints.resize(static_cast<size_t>(first_vertex));
      // This second pass runs only for a refused block and finds the first bad entry, so that the
      // message can name it.
      for (GA_Size k = 0; k < nvertices; ++k) {
        const int number = pointnumbers[k];
        if (number < 0 || number >= npoints || !myPointMap.isOffsetActive(startpt + number)) {
          throw std::invalid_argument("buildBlock: point number " + std::to_string(number) +
                                      " (entry " + std::to_string(k) + ") names no point");
        }
      }
    }
  }
  // Room for the runs is made before the maps grow. appendRun is noexcept, so a failed allocation
  // inside it would end the process.
  myPrimitives.reserveRuns(static_cast<size_t>(sizes.getNumRuns()));
  myVertexMap.addElementBlock(nvertices);
  const GA_Offset first_prim = myPrimitiveMap.addElementBlock(nprims);

  GA_Offset prim = first_prim;
  GA_Offset vertex = first_vertex;
  for (exint run = 0; run < sizes.getNumRuns(); ++run) {
    const GA_Size size = sizes.getRunSize(run);
    const GA_Size count = sizes.getRunCount(run);
    // Primitives and vertices are numbered on from run to run. Two triangles and then one quad,
    // from offset 0, give a run with primitives 0 to 1 and vertices 0 to 5, then one with
    // primitive 2 and vertices 6 to 9.
    myPrimitives.appendRun(prim, count, vertex, size, type.get(), closed);
    prim += count;
    vertex += size * count;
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
  // An owner out of range gives null here instead of the exception of getAttributeDict, which
  // suits callers that only probe.
  return is_owner(owner) ? myDicts[owner].find(scope, name) : nullptr;
}

bool GA_Detail::destroyAttribute(GA_AttributeOwner owner, GA_AttributeScope scope,
                                 const UT_StringRef& name) {
  GA_Attribute* attrib = findAttribute(owner, scope, name);
  // P stays for the life of the detail, because myP and the position methods depend on it.
  if (!attrib || attrib == myP) {
    return false;
  }
  destroyAttributeAt(owner, attrib);
  return true;
}

void GA_Detail::destroyAttributeAt(GA_AttributeOwner owner, GA_Attribute* attrib) {
  auto& attribs = myDicts[owner].myAttribs;
  // The attribute must be in this dictionary, since erasing the end position is undefined. It is
  // found by pointer and not by name, because two attributes of one name may be held for a moment
  // during a replacement.
  attribs.erase(std::find_if(attribs.begin(), attribs.end(),
                             [attrib](const auto& held) { return held.get() == attrib; }));
}

GA_Attribute* GA_Detail::createAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                         GA_AttributeScope scope, const UT_StringHolder& name,
                                         int tuple_size, const GA_Defaults& defaults) {
  const GA_IndexMap& map = getIndexMap(owner);
  std::unique_ptr<GA_Attribute> attrib;
  if (storage == GA_STORE_STRING) {
    // String attributes take no defaults; `defaults` is used for numeric storage only.
    attrib.reset(new GA_ATIString(map, scope, name, tuple_size));
  } else {
    attrib.reset(new GA_ATINumeric(map, scope, name, storage, tuple_size, defaults));
  }
  // The values for the existing elements are made before the attribute is inserted. If this
  // throws, the unique_ptr frees the attribute and the dictionary has not changed.
  attrib->growTo(map.offsetSize());
  return myDicts[owner].insert(std::move(attrib));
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
    // Points and vertices share one namespace: the attribute of that name on the other class
    // hands its values over and goes.
    GA_Attribute* clash = findSharedName(owner, scope, name);
    // Stops a public vertex attribute called "P" from taking over the point positions.
    if (clash && clash == myP) {
      return nullptr;
    }
    GA_Attribute* created = createAttribute(storage, owner, scope, name, tuple_size, defaults);
    if (clash) {
      try {
        // The old attribute is destroyed only after its values have been copied. If copying
        // throws, the new one is removed again and the old one stays as it was.
        inheritValues(*clash, *created);
      } catch (...) {
        destroyAttributeAt(owner, created);
        throw;
      }
      destroyAttributeAt(clash->getOwner(), clash);
    }
    return created;
  }

  const GA_Storage existing_storage = storage_of(*existing);
  const bool same_class = GAgetStorageClass(existing_storage) == GAgetStorageClass(storage);
  // For strings, the tuple size asked for is compared with the number of strings per element,
  // which the string interface reports.
  const int existing_tuple_size = existing_storage == GA_STORE_STRING
                                      ? existing->getAIFStringTuple()->getTupleSize(existing)
                                      : existing->getTupleSize();
  bool accepted = true;
  // Numbers and strings do not stand in for each other unless the strategy keeps any type. Integer
  // against real is left to the storage strategy below.
  if (reuse.getTypeStrategy() != GA_ReuseStrategy::TYPE_KEEP_ANY &&
      (existing_storage == GA_STORE_STRING) != (storage == GA_STORE_STRING)) {
    accepted = false;
  }
  bool promote = false;
  GA_Storage promoted = existing_storage;
  switch (reuse.getStorageStrategy()) {
    case GA_ReuseStrategy::STORAGE_MATCH_EXACT:
      accepted = accepted && existing_storage == storage;
      break;
    case GA_ReuseStrategy::STORAGE_MATCH_CLASS:
      accepted = accepted && same_class;
      break;
    case GA_ReuseStrategy::STORAGE_USE_BEST:
      if (accepted && storage != GA_STORE_STRING && existing_storage != GA_STORE_STRING) {
        // The wider storage is only noted here, because the tuple size may still be refused below.
        promoted = wider_storage(existing_storage, storage);
        promote = promoted != existing_storage;
      }
      break;
    case GA_ReuseStrategy::STORAGE_KEEP_EXISTING:
      break;
    default:
      accepted = false;
  }
  bool grow = false;
  switch (reuse.getTupleSizeStrategy()) {
    case GA_ReuseStrategy::TUPLE_SIZE_MATCH:
      accepted = accepted && existing_tuple_size == tuple_size;
      break;
    case GA_ReuseStrategy::TUPLE_SIZE_AT_LEAST:
      accepted = accepted && existing_tuple_size >= tuple_size;
      break;
    case GA_ReuseStrategy::TUPLE_SIZE_KEEP_EXISTING:
      break;
    case GA_ReuseStrategy::TUPLE_SIZE_USE_BEST:
      // USE_BEST only ever widens the tuple: an existing size of 4 satisfies a request for 3 and
      // stays 4.
      grow = accepted && existing_tuple_size < tuple_size;
      break;
    default:
      accepted = false;
  }

  // Changes are made only after both strategies have agreed, so a refused request leaves the
  // existing attribute untouched. With USE_BEST for both, a real32 attribute of size 3 asked for
  // as real64 of size 4 becomes exactly that.
  if (accepted) {
    if (promote) {
      // The cast holds because promote is set only when both storages are numeric. The object is
      // converted in place, so pointers to it, myP among them, stay valid.
      static_cast<GA_ATINumeric*>(existing)->setStorage(promoted);
    }
    if (grow) {
      existing->changeTupleSize(tuple_size);
    }
    return existing;
  }
  switch (reuse.getFailureStrategy()) {
    case GA_ReuseStrategy::FAILURE_RETURN_EXISTING:
      // The caller gets an attribute that does not meet the request, so it has to look at the
      // storage and tuple size itself.
      return existing;
    case GA_ReuseStrategy::FAILURE_DESTROY:
      if (existing != myP) {
        destroyAttributeAt(owner, existing);
      }
      return nullptr;
    case GA_ReuseStrategy::FAILURE_REPLACE:
    case GA_ReuseStrategy::FAILURE_REPLACE_AND_COPY: {
      if (existing == myP) {
        return nullptr;
      }
      // The new attribute is made (and filled) first, so that a failure leaves the old one in
      // place.
      GA_Attribute* created = createAttribute(storage, owner, scope, name, tuple_size, defaults);
      // While values are copied, the dictionary holds two attributes of the same name and scope.
      // The pointers tell them apart, so no lookup by name belongs in this stretch.
      if (reuse.getFailureStrategy() == GA_ReuseStrategy::FAILURE_REPLACE_AND_COPY) {
        try {
          const GA_Offset size = getIndexMap(owner).offsetSize();
          // The copy runs over the whole offset range, destroyed elements included, since both
          // attributes are sized by the same map.
          for (GA_Offset offset(0); offset < size; ++offset) {
            copyElement(*existing, offset, *created, offset);
          }
        } catch (...) {
          destroyAttributeAt(owner, created);
          throw;
        }
      }
      destroyAttributeAt(owner, existing);
      return created;
    }
    default:
      return nullptr;
  }
}

void GA_Detail::inheritValues(const GA_Attribute& source, GA_Attribute& target) {
  const GA_Offset vertices = myVertexMap.offsetSize();
  if (source.getOwner() == GA_ATTRIB_VERTEX) {
    // A point takes the value of the first vertex (in offset order) that uses it.
    std::vector<bool> taken(static_cast<size_t>(myPointMap.offsetSize()), false);
    // If vertices 0, 1 and 2 use points 5, 7 and 5, point 5 takes its value from vertex 0 and
    // vertex 2 is passed over. A point without a vertex keeps the default of the new attribute.
    for (GA_Offset vertex(0); vertex < vertices; ++vertex) {
      const GA_Offset point = vertexPoint(vertex);
      if (GAisValid(point) && !taken[static_cast<size_t>(point)]) {
        taken[static_cast<size_t>(point)] = true;
        copyElement(source, vertex, target, point);
      }
    }
    return;
  }
  // A vertex takes the value of its point.
  for (GA_Offset vertex(0); vertex < vertices; ++vertex) {
    const GA_Offset point = vertexPoint(vertex);
    // Destroyed and detached vertices have no point to take from and keep the default.
    if (GAisValid(point)) {
      copyElement(source, point, target, vertex);
    }
  }
}

void GA_Detail::copyElement(const GA_Attribute& source, GA_Offset from, GA_Attribute& target,
                            GA_Offset to) {
  const GA_ATINumeric* source_numbers = GA_ATINumeric::cast(&source);
  const GA_ATIString* source_strings = GA_ATIString::cast(&source);
  GA_ATINumeric* target_numbers = GA_ATINumeric::cast(&target);
  GA_ATIString* target_strings = GA_ATIString::cast(&target);
  // An attribute is either numeric or a string one, so if the numeric cast gave null the string
  // pointer can be used.
  const int source_size = source_numbers ? source.myTupleSize : source_strings->getTupleSize();
  const int target_size = target_numbers ? target.myTupleSize : target_strings->getTupleSize();
  // Only the components both have are copied. From size 4 to size 3 the last is dropped; from 3 to
  // 4 the new last one keeps its default.
  const int components = std::min(source_size, target_size);
  for (int comp = 0; comp < components; ++comp) {
    if (source_numbers && target_numbers) {
      if (GAgetStorageClass(source_numbers->getStorage()) == GA_STORECLASS_INT) {
        // Integers travel as int64, because a double cannot hold every integer above 2^53.
        target_numbers->setValue<int64>(to, comp, source_numbers->getValue<int64>(from, comp));
      } else {
        target_numbers->setValue<fpreal64>(to, comp,
                                           source_numbers->getValue<fpreal64>(from, comp));
      }
    } else if (source_strings && target_strings) {
      const char* text = source_strings->getString(from, comp);
      // A component without a string is copied as an empty one, since the holder is built from
      // text.
      target_strings->setString(to, UT_StringHolder(text ? text : ""), comp);
    } else if (source_numbers) {
      target_strings->setString(to, UT_StringHolder(numberText(*source_numbers, from, comp)), comp);
    } else {
      const char* text = source_strings->getString(from, comp);
      double value = 0.0;
      // Text that is not a number leaves the target's default in place instead of writing a 0.
      if (textNumber(text, value)) {
        target_numbers->setValue<fpreal64>(to, comp, value);
      }
    }
  }
}

std::string GA_Detail::numberText(const GA_ATINumeric& numbers, GA_Offset offset, int comp) {
  const GA_Storage storage = numbers.getStorage();
  if (GAgetStorageClass(storage) == GA_STORECLASS_INT) {
    return std::to_string(numbers.getValue<int64>(offset, comp));
  }
  // The fewest digits that read back as the stored value.
  const double value = numbers.getValue<fpreal64>(offset, comp);
  // 16-bit and 32-bit reals are compared as floats, which keeps their text short: the float
  // nearest 0.1 is 0.10000000149 as a double, yet "0.1" already reads back as the same float.
  const bool single = storage != GA_STORE_REAL64;
  char text[40];
  // 17 significant digits identify any double, so the loop ends with a text that reads back
  // exactly. NaN equals nothing, itself included, and leaves the loop with its text after the last
  // pass.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof(text), "%.*g", digits, value);
    const double back = std::strtod(text, nullptr);
    if (single ? static_cast<float>(back) == static_cast<float>(value) : back == value) {
      break;
    }
  }
  return text;
}

bool GA_Detail::textNumber(const char* text, double& value) noexcept {
  if (!text || *text == '\0') {
    return false;
  }
  char* end = nullptr;
  const double read = std::strtod(text, &end);
  // The whole text has to be used up: "1e3" gives 1000, while "12abc" is refused. On failure
  // `value` is not written.
  if (end == text || *end != '\0') {
    return false;
  }
  value = read;
  return true;
}

const GA_PrimitiveList::Run* GA_PrimitiveList::findRun(GA_Offset offset) const noexcept {
  const auto holds = [offset](const Run& run) {
    // The subtraction comes after the lower bound is checked and avoids computing the end of the
    // run.
    return offset >= run.first && offset - run.first < run.count;
  };
  const size_t runs = myRuns.size();
  // The last run found and the one after it are tried first, so a walk through ascending offsets
  // seldom needs the binary search. These cached positions are written even though the method is
  // const.
  if (myLastFound < runs && holds(myRuns[myLastFound])) {
    return myLastRun = &myRuns[myLastFound];
  }
  if (myLastFound + 1 < runs && holds(myRuns[myLastFound + 1])) {
    return myLastRun = &myRuns[++myLastFound];
  }
  // The last run that starts at or before `offset`.
  const auto after = std::upper_bound(myRuns.begin(), myRuns.end(), offset,
                                      [](GA_Offset at, const Run& run) { return at < run.first; });
  // With runs starting at 0, 10 and 30, offset 12 gets the run at 10. The run must still be
  // tested, since the offset may lie past its end.
  if (after == myRuns.begin() || !holds(*(after - 1))) {
    return nullptr;
  }
  myLastFound = static_cast<size_t>(after - myRuns.begin()) - 1;
  return myLastRun = &myRuns[myLastFound];
}

void GA_PrimitiveList::reserveRuns(size_t runs) {
  // Reserving may move the runs, which would leave the cached pointer dangling. The cached index
  // needs no reset, because it is checked against the size and the run it names.
  myLastRun = nullptr;
  myRuns.reserve(myRuns.size() + runs);
}

void GA_PrimitiveList::appendRun(GA_Offset first, GA_Size count, GA_Offset first_vertex,
                                 GA_Size size, int type, bool closed) noexcept {
  // An empty run would hold no offset and yet take part in the search.
  if (count == 0) {
    return;
  }
  if (!myRuns.empty()) {
    Run& last = myRuns.back();
    // A run that carries on both the primitives and the vertices of the last one, with equal size,
    // type and closed flag, is merged into it: 2 triangles followed by 3 more become one run of 5.
    // Runs must be appended in ascending order, as findRun searches them by their first offset.
    if (last.first + last.count == first &&
        last.first_vertex + last.count * last.size == first_vertex && last.size == size &&
        last.type == type && last.closed == closed) {
      last.count += count;
      return;
    }
  }
  myLastRun = nullptr;
  myRuns.push_back(Run{first, count, first_vertex, size, type, closed});
}

// A deque leaves its items where they are when more are added at the end, so pointers handed out
// by get stay valid while the geometry grows.
struct GA_PrimitiveList::Objects {
  std::deque<GA_Primitive> items;
};

GA_PrimitiveList::GA_PrimitiveList(GA_Detail& detail) noexcept : myDetail(&detail) {}

// Defined after Objects, so that the type is complete where myObjects is destroyed.
GA_PrimitiveList::~GA_PrimitiveList() = default;

const GA_Primitive* GA_PrimitiveList::get(GA_Offset offset) const {
  if (!myDetail->getPrimitiveMap().isOffsetActive(offset)) {
    return nullptr;
  }
  // The objects are made on the first request and again when the primitives have outgrown them.
  // One call makes those for all missing offsets.
  if (!myObjects || static_cast<size_t>(offset) >= myObjects->items.size()) {
    hardenPrimitives();
  }
  return &myObjects->items[static_cast<size_t>(offset)];
}

GA_Primitive* GA_PrimitiveList::get(GA_Offset offset) {
  return const_cast<GA_Primitive*>(static_cast<const GA_PrimitiveList*>(this)->get(offset));
}

void GA_PrimitiveList::hardenPrimitives() const {
  if (!myObjects) {
    myObjects = std::make_unique<Objects>();
  }
  std::deque<GA_Primitive>& items = myObjects->items;
  const size_t size = static_cast<size_t>(myDetail->getNumPrimitiveOffsets());
  // Inactive offsets get an object too, so that an item's position equals its offset. Objects
  // already made are left alone.
  for (size_t offset = items.size(); offset < size; ++offset) {
    items.push_back(GA_Primitive(myDetail, static_cast<GA_Offset>(offset)));
  }
}

GA_Index GA_Primitive::getMapIndex() const {
  // A primitive object stores no geometry of its own, so its answers follow later changes to the
  // detail.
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
  // An invalid vertex offset passes through vertexPoint as GA_INVALID_OFFSET, so it needs no test
  // here.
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
  // Stricter than addTupleAttribute about duplicates and looser about the rest: a taken name gives
  // null without any reuse, but names are not checked for their characters and a tuple size of 0
  // is accepted.
  if (GAgetStorageClass(storage) == GA_STORECLASS_INVALID || !is_owner(owner) || tuple_size < 0 ||
      myDicts[owner].find(GA_SCOPE_PUBLIC, name)) {
    return nullptr;
  }
  if (findSharedName(owner, GA_SCOPE_PUBLIC, name)) {
    return nullptr;
  }
  return createAttribute(storage, owner, GA_SCOPE_PUBLIC, name, tuple_size, GA_Defaults(0.0));
}

GA_Attribute* GA_Detail::findSharedName(GA_AttributeOwner owner, GA_AttributeScope scope,
                                        const UT_StringHolder& name) const {
  // Primitive and detail attributes have namespaces of their own, so there is nothing for them to
  // clash with.
  if (owner != GA_ATTRIB_POINT && owner != GA_ATTRIB_VERTEX) {
    return nullptr;
  }
  return myDicts[owner == GA_ATTRIB_POINT ? GA_ATTRIB_VERTEX : GA_ATTRIB_POINT].find(scope, name);
}

void GA_Detail::VertexPoints::set(size_t vertex, GA_Offset point) {
  // The table must be widened before the write, since a cast to 32 bits would store a different
  // point. The vertex has to lie inside the table already; no growth happens here.
  if (!myWide && !fitsNarrow(point)) {
    widen();
  }
  if (myWide) {
    myWideValues[vertex] = point;
  } else {
    myValues[vertex] = static_cast<int32>(point);
  }
}

void GA_Detail::VertexPoints::growTo(size_t size) {
  if (size > this->size()) {
    resize(size);
  }
}

void GA_Detail::VertexPoints::resize(size_t size) {
  if (myWide) {
    // New entries start out detached. A smaller size cuts entries off, which appendPrimitiveBlock
    // uses to undo a refused block.
    myWideValues.resize(size, GA_INVALID_OFFSET);
  } else {
    myValues.resize(size, static_cast<int32>(GA_INVALID_OFFSET));
  }
}

void GA_Detail::VertexPoints::assignNumbers(size_t at, GA_Offset startpt, const int* numbers,
                                            size_t n, GA_Offset point_limit, int& lowest,
                                            int& highest) {
  // Every number the caller accepts names a point below point_limit.
  if (!myWide && !fitsNarrow(point_limit - 1)) {
    widen();
  }
  // Starting from the first number makes both results true members of the list; an empty list
  // gives 0 for both.
  int low = n > 0 ? numbers[0] : 0;
  int high = low;
  if (myWide) {
    myWideValues.resize(at + n);
    GA_Offset* out = myWideValues.data() + at;
    for (size_t k = 0; k < n; ++k) {
      const int number = numbers[k];
      low = number < low ? number : low;
      high = number > high ? number : high;
      out[k] = startpt + number;
    }
  } else {
    // The sum is taken modulo 2^32: for a number the caller accepts it is the point itself, and
    // whatever a refused number gives is cut off again.
    myValues.resize(at + n);
    int32* out = myValues.data() + at;
    const uint32 base = static_cast<uint32>(startpt);
    for (size_t k = 0; k < n; ++k) {
      const int number = numbers[k];
      low = number < low ? number : low;
      high = number > high ? number : high;
      // With startpt 5, the number -2 wraps around to 3, which looks like a proper point. That is
      // why the caller judges the lowest and highest numbers and not the stored points.
      out[k] = static_cast<int32>(base + static_cast<uint32>(number));
    }
  }
  lowest = low;
  highest = high;
}

void GA_Detail::VertexPoints::clearPoint(GA_Offset point) noexcept {
  if (myWide) {
    std::replace(myWideValues.begin(), myWideValues.end(), point, GA_INVALID_OFFSET);
  } else if (fitsNarrow(point)) {
    std::replace(myValues.begin(), myValues.end(), static_cast<int32>(point),
                 static_cast<int32>(GA_INVALID_OFFSET));
  }
}

bool GA_Detail::VertexPoints::holds(GA_Offset point) const noexcept {
  if (myWide) {
    return std::find(myWideValues.begin(), myWideValues.end(), point) != myWideValues.end();
  }
  // The fit is tested before the cast, so that a truncated offset does not match another point.
  return fitsNarrow(point) &&
         std::find(myValues.begin(), myValues.end(), static_cast<int32>(point)) != myValues.end();
}

namespace {

// Blocks of vertex points of at least this size get a mapping of their own whose pages the
// system provides at once: a block call writes all of them right after growing the storage,
// and taking each page's first touch as a fault of its own costs about half as much again.
// Under the address sanitizer every block comes from the ordinary heap, where it is watched.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedBytes = SIZE_MAX;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kMappedBytes = SIZE_MAX;
#else
constexpr size_t kMappedBytes = size_t{1} << 20;
#endif
#else
constexpr size_t kMappedBytes = size_t{1} << 20;
#endif
constexpr size_t kPage = 4096;

size_t mapped_size(size_t bytes) {
  // Rounds up to whole pages: 1048577 bytes become 257 pages, or 1052672 bytes. Allocation and
  // release both use it, so the lengths they pass agree.
  return (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace

template <typename T>
T* GA_Detail::VertexPoints::Storage<T>::allocate(size_t n) {
  // Without this test the byte count could wrap around and give a block far too small for n
  // values.
  if (n > SIZE_MAX / sizeof(T)) {
    throw std::bad_alloc();
  }
  const size_t bytes = n * sizeof(T);
  if (bytes < kMappedBytes) {
    return static_cast<T*>(::operator new(bytes));
  }
  void* block = ::mmap(nullptr, mapped_size(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  // mmap reports failure with MAP_FAILED, not null, and a vector expects its allocator to throw.
  if (block == MAP_FAILED) {
    throw std::bad_alloc();
  }
  return static_cast<T*>(block);
}

template <typename T>
void GA_Detail::VertexPoints::Storage<T>::deallocate(T* block, size_t n) noexcept {
  const size_t bytes = n * sizeof(T);
  // The size alone tells where the block came from, so this test has to match the one in allocate.
  // The vector passes the same n it allocated with.
  if (bytes < kMappedBytes) {
    ::operator delete(block);
  } else {
    ::munmap(block, mapped_size(bytes));
  }
}

// The member templates are defined in this source file, so they are instantiated here for the two
// value types the table uses.
template struct GA_Detail::VertexPoints::Storage<int32>;
template struct GA_Detail::VertexPoints::Storage<GA_Offset>;

void GA_Detail::VertexPoints::widen() {
  // The copy is made first: if its allocation throws, the narrow table and the flag are unchanged.
  std::vector<GA_Offset, Storage<GA_Offset>> wide(myValues.begin(), myValues.end());
  myWideValues.swap(wide);
  // Swapping with an empty vector gives the narrow storage back at once, where clear would keep
  // its capacity.
  std::vector<int32, Storage<int32>>().swap(myValues);
  myWide = true;
}
