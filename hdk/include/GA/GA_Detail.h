// GA_Detail: a geometry detail: points, vertices and primitives, each class with its own index
// map (GA/GA_IndexMap.h) and attributes, plus the detail's own attributes.
//
// Every vertex belongs to one primitive and uses one point (or none, once that point was
// destroyed). New elements always take the offsets after the last ones of their class:
// appendPointBlock gives consecutive point offsets, and a primitive block gives consecutive
// primitive offsets whose vertices take consecutive vertex offsets from getNumVertexOffsets()
// on, primitive after primitive, each primitive's vertices in order.
//
// The position attribute P (three components, single precision unless the detail is made
// with another storage) always exists and cannot be destroyed.
//
// Where the host leaves the effect undefined (an element that does not exist), queries answer
// an invalid value (GA_INVALID_OFFSET, GA_INVALID_INDEX, GA_PRIMNONE, 0) and changes throw
// std::out_of_range or std::invalid_argument, changing nothing. Growing storage may throw
// std::bad_alloc or std::length_error; the detail then stays valid but may hold some of the new
// elements.
#pragma once

#include <new>
#include <string>
#include <vector>

#include "GA/GA_AttributeDict.h"
#include "GA/GA_IndexMap.h"
#include "GA/GA_PrimitiveList.h"
#include "GA/GA_PrimitiveTypeId.h"
#include "GA/GA_Range.h"
#include "GA/GA_Types.h"
#include "UT/UT_Vector3.h"

class GA_ATINumeric;
class GA_Defaults;
class GA_PolyCounts;
class GA_ReuseStrategy;
class GEO_Face;
class GEO_PrimTetrahedron;

class GA_Detail {
 public:
  // The result of a load or a save: made from a bool implicitly (a translator may return one),
  // tested as a bool only explicitly (in a condition, or with static_cast), as in the kit.
  class IOStatus {
   public:
    IOStatus(bool success = false) noexcept : mySuccess(success) {}  // NOLINT: implicit
    bool success() const noexcept { return mySuccess; }
    explicit operator bool() const noexcept { return mySuccess; }

   private:
    bool mySuccess;
  };

  // A detail with no elements; P gets `p_storage` (a non-numeric storage gives real32).
  explicit GA_Detail(GA_Storage p_storage = GA_STORE_REAL32);
  virtual ~GA_Detail();
  GA_Detail(const GA_Detail&) = delete;
  GA_Detail& operator=(const GA_Detail&) = delete;

  // Index maps. GA_ATTRIB_DETAIL has one element, at offset 0.
  const GA_IndexMap& getIndexMap(GA_AttributeOwner owner) const;
  GA_IndexMap& getIndexMap(GA_AttributeOwner owner);
  const GA_IndexMap& getPointMap() const noexcept { return myPointMap; }
  GA_IndexMap& getPointMap() noexcept { return myPointMap; }
  const GA_IndexMap& getVertexMap() const noexcept { return myVertexMap; }
  GA_IndexMap& getVertexMap() noexcept { return myVertexMap; }
  const GA_IndexMap& getPrimitiveMap() const noexcept { return myPrimitiveMap; }
  GA_IndexMap& getPrimitiveMap() noexcept { return myPrimitiveMap; }
  const GA_IndexMap& getGlobalMap() const noexcept { return myGlobalMap; }

  GA_Size getNumPoints() const noexcept { return myPointMap.indexSize(); }
  GA_Size getNumVertices() const noexcept { return myVertexMap.indexSize(); }
  GA_Size getNumPrimitives() const noexcept { return myPrimitiveMap.indexSize(); }
  GA_Offset getNumPointOffsets() const noexcept { return myPointMap.offsetSize(); }
  GA_Offset getNumVertexOffsets() const noexcept { return myVertexMap.offsetSize(); }
  GA_Offset getNumPrimitiveOffsets() const noexcept { return myPrimitiveMap.offsetSize(); }

  GA_Offset pointOffset(GA_Index index) const { return myPointMap.offsetFromIndex(index); }
  GA_Index pointIndex(GA_Offset offset) const { return myPointMap.indexFromOffset(offset); }
  GA_Offset vertexOffset(GA_Index index) const { return myVertexMap.offsetFromIndex(index); }
  GA_Index vertexIndex(GA_Offset offset) const { return myVertexMap.indexFromOffset(offset); }
  GA_Offset primitiveOffset(GA_Index index) const { return myPrimitiveMap.offsetFromIndex(index); }
  GA_Index primitiveIndex(GA_Offset offset) const { return myPrimitiveMap.indexFromOffset(offset); }

  GA_Range getPointRange() const noexcept { return GA_Range(myPointMap); }
  GA_Range getVertexRange() const noexcept { return GA_Range(myVertexMap); }
  GA_Range getPrimitiveRange() const noexcept { return GA_Range(myPrimitiveMap); }

  // Appends one point, or `n` points with consecutive offsets; returns the first new offset.
  // New points sit at the origin.
  GA_Offset appendPoint() { return myPointMap.addElementBlock(1); }
  GA_Offset appendPointBlock(GA_Size n) { return myPointMap.addElementBlock(n); }
  // Destroys the point; vertices that used it are left without a point. Returns false when no
  // point lives at `offset`.
  bool destroyPointOffset(GA_Offset offset);
  // Destroys the primitive and its vertices and, with `and_points`, the points that no other
  // vertex uses. Returns false when no primitive lives at `offset`.
  bool destroyPrimitiveOffset(GA_Offset offset, bool and_points = false);

  // Positions. A write converts to P's storage: three single-precision values into a
  // double-precision P store the widened single-precision values.
  GA_Attribute* getP() noexcept;
  const GA_Attribute* getP() const noexcept;
  UT_Vector3F getPos3(GA_Offset point) const;
  UT_Vector3D getPos3D(GA_Offset point) const;
  void setPos3(GA_Offset point, const UT_Vector3F& position);
  void setPos3(GA_Offset point, const UT_Vector3D& position);

  // The point a vertex uses; GA_INVALID_OFFSET when it uses none or `vertex` is no vertex.
  GA_Offset vertexPoint(GA_Offset vertex) const noexcept;
  // Wires a vertex to a point (or to none, with GA_INVALID_OFFSET).
  void setVertexPoint(GA_Offset vertex, GA_Offset point);

  // A primitive's type number (a plain int, as in the kit; GA_Primitive::getTypeId() gives a
  // GA_PrimitiveTypeId), vertex count, vertices and closed flag; GA_PRIMNONE, 0,
  // GA_INVALID_OFFSET and false when no primitive lives at `prim` or `i` is out of range.
  int getPrimitiveTypeId(GA_Offset prim) const noexcept {
    // Defined here, as the index map's queries, so that walks over millions of primitives stay
    // cheap. No primitive has type number 0, GA_PRIMNONE (GA/GA_PrimitiveTypes.h, which this
    // header does not include).
    const GA_PrimitiveList::Run* run = liveRun(prim);
    return run ? run->type : 0;
  }
  // Stand-in only, for the command-line host's summary: the type of the primitive at `prim`, as
  // getPrimitiveTypeId() answers, and in `same_type_end` the end of the offsets from `prim` on,
  // before `end`, that one build made with that type (one run of the primitive list); at least
  // prim + 1. Every offset in [prim, end) must be active, as in a block of
  // GA_Iterator::blockAdvance().
  int getStandInTypeRun(GA_Offset prim, GA_Offset end, GA_Offset& same_type_end) const noexcept {
    const GA_PrimitiveList::Run* run = liveRun(prim);
    same_type_end = prim + 1;
    if (run == nullptr) {
      return 0;
    }
    const GA_Offset run_end = run->first + run->count;
    same_type_end = run_end < end ? run_end : end;
    return run->type;
  }
  // Inline, and defined in GA/GA_Primitive.h, as in the kit: code that calls these two includes
  // that header (without it the compiler warns that they are used but never defined).
  inline GA_Size getPrimitiveVertexCount(GA_Offset prim) const noexcept;
  inline GA_Offset getPrimitiveVertexOffset(GA_Offset prim, GA_Size i) const noexcept;
  bool getPrimitiveClosedFlag(GA_Offset prim) const noexcept;

  const GA_PrimitiveList& getPrimitiveList() const noexcept { return myPrimitives; }
  GA_PrimitiveList& getPrimitiveList() noexcept { return myPrimitives; }
  const GA_Primitive* getPrimitive(GA_Offset prim) const { return myPrimitives.get(prim); }
  GA_Primitive* getPrimitive(GA_Offset prim) { return myPrimitives.get(prim); }

  // Attributes.
  // The attributes of one element class (GEO_Detail names each: pointAttribs() and so on).
  // Throws std::invalid_argument for an owner that names none.
  const GA_AttributeDict& getAttributeDict(GA_AttributeOwner owner) const;
  // The attribute of that owner, scope and name; null when there is none.
  GA_Attribute* findAttribute(GA_AttributeOwner owner, GA_AttributeScope scope,
                              const UT_StringRef& name) const noexcept;
  GA_Attribute* findAttribute(GA_AttributeOwner owner, const UT_StringRef& name) const noexcept {
    return findAttribute(owner, GA_SCOPE_PUBLIC, name);
  }
  GA_Attribute* findPointAttribute(const UT_StringRef& name) const noexcept {
    return findAttribute(GA_ATTRIB_POINT, name);
  }
  GA_Attribute* findVertexAttribute(const UT_StringRef& name) const noexcept {
    return findAttribute(GA_ATTRIB_VERTEX, name);
  }
  GA_Attribute* findPrimitiveAttribute(const UT_StringRef& name) const noexcept {
    return findAttribute(GA_ATTRIB_PRIMITIVE, name);
  }
  GA_Attribute* findGlobalAttribute(const UT_StringRef& name) const noexcept {
    return findAttribute(GA_ATTRIB_DETAIL, name);
  }
  // Destroys the attribute; returns false when there is none, or for P.
  bool destroyAttribute(GA_AttributeOwner owner, GA_AttributeScope scope, const UT_StringRef& name);
  bool destroyAttribute(GA_AttributeOwner owner, const UT_StringRef& name) {
    return destroyAttribute(owner, GA_SCOPE_PUBLIC, name);
  }

  // Stand-in only, for tests: adds a public attribute such as a file written elsewhere can bring
  // in, which addTuple refuses to make: `name` may hold any bytes (no variable name, not UTF-8)
  // and `tuple_size` may be 0. GA_STORE_STRING makes a string attribute, the other storages a
  // numeric one with defaults 0. Returns null, and changes nothing, for a storage or owner that
  // names none, a negative tuple size, or a name the owner's public scope already holds (for
  // points and vertices, which share one namespace, either's).
  GA_Attribute* addLoadedAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                   const UT_StringHolder& name, int tuple_size);

 protected:
  // Creates an attribute, or applies the reuse rule to an existing one (GEO_Detail::addTuple
  // documents the rule and the refusals).
  GA_Attribute* addTupleAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                  GA_AttributeScope scope, const UT_StringHolder& name,
                                  int tuple_size, const GA_Defaults& defaults,
                                  const GA_ReuseStrategy& reuse);

 private:
  friend class GA_IndexMap;
  friend class GA_PrimitiveList;
  friend class GEO_Face;
  friend class GEO_PrimTetrahedron;

  // The run that holds the live primitive at `prim`, or null when no primitive lives there.
  const GA_PrimitiveList::Run* liveRun(GA_Offset prim) const noexcept {
    return myPrimitiveMap.isOffsetActive(prim) ? myPrimitives.find(prim) : nullptr;
  }
  // Points and vertices share one namespace: the attribute named `name` in `scope` of the other
  // of the two classes than `owner`, or null (always for primitives and the detail).
  GA_Attribute* findSharedName(GA_AttributeOwner owner, GA_AttributeScope scope,
                               const UT_StringHolder& name) const;
  // Grows the storage of one element class for the offsets [0, offset_size).
  void growElements(GA_AttributeOwner owner, GA_Offset offset_size);
  // Appends primitives of one type with the sizes of `sizes`; the vertices of all of them, in
  // order, use the points startpt + pointnumbers[k]. Every point number must lie in
  // [0, npoints) and name a live point; otherwise std::invalid_argument is thrown before
  // anything is built. Returns the first primitive's offset (the next primitive offset when
  // `sizes` is empty).
  GA_Offset appendPrimitiveBlock(GA_PrimitiveTypeId type, const GA_PolyCounts& sizes, bool closed,
                                 GA_Offset startpt, GA_Size npoints, const int* pointnumbers);
  GA_Attribute* createAttribute(GA_Storage storage, GA_AttributeOwner owner,
                                GA_AttributeScope scope, const UT_StringHolder& name,
                                int tuple_size, const GA_Defaults& defaults);
  void destroyAttributeAt(GA_AttributeOwner owner, GA_Attribute* attrib);
  // Points and vertices share one namespace: `target` (a new point or vertex attribute) takes
  // the values of `source`, the attribute of that name on the other class: a vertex the value of
  // its point, a point that of the first vertex that uses it.
  void inheritValues(const GA_Attribute& source, GA_Attribute& target);
  // Copies the components that both have from element `from` of `source` to element `to` of
  // `target`, converting: numbers by the handles' rules, numbers to their decimal text (reals
  // in the fewest digits that read back), texts that are a number wholly to it (others leave
  // the component as it was).
  static void copyElement(const GA_Attribute& source, GA_Offset from, GA_Attribute& target,
                          GA_Offset to);
  static std::string numberText(const GA_ATINumeric& numbers, GA_Offset offset, int comp);
  static bool textNumber(const char* text, double& value) noexcept;

  // The point of every vertex offset (GA_INVALID_OFFSET for none), 32 bits per vertex while
  // every point offset stored fits in them (all but details of more than 2^31 points), else 64.
  class VertexPoints {
   public:
    size_t size() const noexcept { return myWide ? myWideValues.size() : myValues.size(); }
    GA_Offset get(size_t vertex) const noexcept {
      return myWide ? myWideValues[vertex] : static_cast<GA_Offset>(myValues[vertex]);
    }
    void set(size_t vertex, GA_Offset point);
    // Grows to `size` entries; new ones hold GA_INVALID_OFFSET.
    void growTo(size_t size);
    // Makes the entries from `at` on startpt + numbers[k] for k in [0, n), dropping any beyond;
    // returns the smallest and the largest number. The entries are written before the caller
    // checks the numbers (each must name a point below `point_limit`): the caller cuts them off
    // again (resize) when it refuses them.
    void assignNumbers(size_t at, GA_Offset startpt, const int* numbers, size_t n,
                       GA_Offset point_limit, int& lowest, int& highest);
    // Makes `size` entries, dropping any beyond; new ones hold GA_INVALID_OFFSET.
    void resize(size_t size);
    // Every entry equal to `point` becomes GA_INVALID_OFFSET.
    void clearPoint(GA_Offset point) noexcept;
    bool holds(GA_Offset point) const noexcept;

   private:
    // The entries' storage: resize() without a value leaves new entries unset (the caller
    // writes them at once), and large blocks come with their pages already provided.
    template <typename T>
    struct Storage {
      typedef T value_type;
      Storage() noexcept = default;
      template <typename U>
      Storage(const Storage<U>&) noexcept {}  // NOLINT: allocator rebinding
      T* allocate(size_t n);
      void deallocate(T* block, size_t n) noexcept;
      template <typename U, typename... Args>
      void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(static_cast<Args&&>(args)...);
      }
      template <typename U>
      void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
      }
      template <typename U>
      bool operator==(const Storage<U>&) const noexcept {
        return true;
      }
      template <typename U>
      bool operator!=(const Storage<U>&) const noexcept {
        return false;
      }
    };

    static bool fitsNarrow(GA_Offset point) noexcept {
      return point >= GA_INVALID_OFFSET && point <= GA_Offset(INT32_MAX);
    }
    void widen();

    std::vector<int32, Storage<int32>> myValues;
    std::vector<GA_Offset, Storage<GA_Offset>> myWideValues;
    bool myWide = false;
  };

  GA_IndexMap myPointMap;
  GA_IndexMap myVertexMap;
  GA_IndexMap myPrimitiveMap;
  GA_IndexMap myGlobalMap;
  GA_AttributeDict myDicts[GA_ATTRIB_OWNER_N];
  VertexPoints myVertexPoints;
  GA_PrimitiveList myPrimitives;
  GA_ATINumeric* myP = nullptr;
};
