/*
 * Checks element and component ranges for attributes, reads default values out of lists, and keeps
 * the attributes of one element class in a dictionary. The range checks share one helper that
 * throws with the attribute's name and limits. A dictionary keeps its attributes sorted by a
 * salted hash of the name, so insertion relies on a key that stays the same for as long as an
 * attribute is held. Iteration follows that order and filters by scope, while lookup compares the
 * names themselves.
 */
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_AIFTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Attribute.h"
#include "GA/GA_AttributeDict.h"
#include "GA/GA_Defaults.h"
#include "GA/GA_Detail.h"
#include "GA/GA_Handle.h"
#include "GA/GA_IndexMap.h"
#include "convert.h"

namespace {

// Throws unless `comp` lies in [0, tuple_size) and, for n > 0, [start, start + n) inside
// [0, limit); `kind` names what start counts (offsets or indices).
void check_range(const GA_Attribute& attrib, int tuple_size, const char* what, const char* kind,
                 int64 start, GA_Size n, int comp, int64 limit) {
  // This test comes first because the range test below looks at the range only for n > 0 and would
  // let a negative count through.
  if (n < 0) {
    throw std::invalid_argument(std::string(what) + ": negative element count " +
                                std::to_string(n));
  }
  // The room left is computed as limit - start, since start + n could overflow. With a limit of
  // 10, start 8 and n 3, the 3 exceeds the 2 left and is refused. An empty block passes with any
  // start, but its component is still checked.
  if (comp < 0 || comp >= tuple_size ||
      (n > 0 && (start < 0 || start >= limit || n > limit - start))) {
    throw std::out_of_range(std::string(what) + ": " + kind + " " + std::to_string(start) + " to " +
                            std::to_string(start + n - 1) + ", component " + std::to_string(comp) +
                            ", outside attribute \"" + attrib.getName().toStdString() + "\" (" +
                            std::to_string(limit) + " " + kind + ", " + std::to_string(tuple_size) +
                            " components)");
  }
}

// Value `comp` of the list, its last value beyond it, 0 for an empty list.
template <typename T>
T pick_default(const std::vector<T>& values, int comp) noexcept {
  if (values.empty()) {
    return T(0);
  }
  const size_t last = values.size() - 1;
  // A negative component reads the first value. For the list {1, 2}, component 5 is clamped to
  // index 1 and gives 2.
  const size_t at = comp < 0 ? 0 : static_cast<size_t>(comp);
  return values[at < last ? at : last];
}

}  // namespace

GA_Attribute::GA_Attribute(const GA_AttributeType& type, const GA_IndexMap& map,
                           GA_AttributeScope scope, const UT_StringHolder& name, int tuple_size)
    : myTupleSize(tuple_size), myType(&type), myIndexMap(&map), myScope(scope), myName(name) {}

GA_Attribute::~GA_Attribute() = default;

GA_AttributeOwner GA_Attribute::getOwner() const noexcept {
  return myIndexMap->getOwner();
}

GA_Detail& GA_Attribute::getDetail() const noexcept {
  return myIndexMap->getDetail();
}

void GA_Attribute::checkElement(GA_Offset offset, int comp, const char* what) const {
  // The limit is the size of the offset range, so an offset inside it passes whether or not its
  // element is still active.
  check_range(*this, myTupleSize, what, "offsets", int64(offset), 1, comp,
              int64(myIndexMap->offsetSize()));
}

void GA_Attribute::checkBlock(GA_Offset start, GA_Size n, int comp, const char* what) const {
  check_range(*this, myTupleSize, what, "offsets", int64(start), n, comp,
              int64(myIndexMap->offsetSize()));
}

void GA_Attribute::checkIndexBlock(GA_Index start, GA_Size n, int comp, const char* what) const {
  // Indices are bounded by the number of indices, which can be smaller than the number of offsets
  // checkBlock uses.
  check_range(*this, myTupleSize, what, "indices", int64(start), n, comp, myIndexMap->indexSize());
}

void GAthrowUnboundHandle(const char* what) {
  throw std::logic_error(std::string(what) + ": the handle is not bound to an attribute");
}

fpreal64 GA_Defaults::getF(int comp) const noexcept {
  return myIsInt ? static_cast<fpreal64>(pick_default(myInts, comp)) : pick_default(myReals, comp);
}

int64 GA_Defaults::getI(int comp) const noexcept {
  // Real defaults go through convert_value because a plain cast is undefined out of range: 2.7
  // gives 2, NaN gives 0 and 1e30 gives the largest int64.
  return myIsInt ? pick_default(myInts, comp)
                 : tessaly::hdk::convert_value<int64>(pick_default(myReals, comp));
}

namespace {

// A well-mixed 64-bit value of `x` (the finaliser of splitmix64).
uint64 mix(uint64 x) noexcept {
  // Each step can be undone, so different inputs give different results and two counter values
  // cannot share a salt.
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Counts the dictionaries made in this process. Relaxed order is enough, since the numbers only
// have to differ and guard no other memory.
std::atomic<uint64> theDictionaries{0};

}  // namespace

GA_AttributeDict::GA_AttributeDict() noexcept
    : mySalt(mix(theDictionaries.fetch_add(1, std::memory_order_relaxed))) {}

uint64 GA_AttributeDict::orderKey(const UT_StringHolder& name) const noexcept {
  // FNV-1a over the name's bytes, salted and mixed.
  uint64 hash = 0xcbf29ce484222325ull ^ mySalt;
  for (exint i = 0; i < name.length(); ++i) {
    // The byte is taken as unsigned, so that one above 127 is not sign-extended into the upper
    // bits of the hash.
    hash = (hash ^ static_cast<unsigned char>(name.buffer()[i])) * 0x100000001b3ull;
  }
  return mix(hash);
}

// Takes ownership and returns a pointer that later insertions leave valid, since they move the
// holders and not the attributes. A name already present is not noticed here, so callers look it
// up first.
GA_Attribute* GA_AttributeDict::insert(std::unique_ptr<GA_Attribute> attrib) {
  const uint64 key = orderKey(attrib->getName());
  const auto place = std::upper_bound(myAttribs.begin(), myAttribs.end(), key,
                                      [this](uint64 k, const std::unique_ptr<GA_Attribute>& held) {
                                        return k < orderKey(held->getName());
                                      });
  return myAttribs.insert(place, std::move(attrib))->get();
}

GA_AttributeDict::iterator::iterator(const GA_AttributeDict* dict, GA_AttributeScope scope) noexcept
    : myDict(dict), myScope(scope) {
  skip();
}

GA_AttributeDict::iterator& GA_AttributeDict::iterator::operator++() noexcept {
  if (!atEnd()) {
    // The position is an index into the sorted list, so inserting or destroying attributes during
    // a walk can shift what it stands on.
    ++myPos;
    skip();
  }
  return *this;
}

void GA_AttributeDict::iterator::skip() noexcept {
  // GA_SCOPE_INVALID works as a wildcard: nothing is skipped, and attributes of any scope are
  // visited.
  while (myPos < myDict->myAttribs.size() && myScope != GA_SCOPE_INVALID &&
         myDict->myAttribs[myPos]->getScope() != myScope) {
    ++myPos;
  }
}

GA_Attribute* GA_AttributeDict::find(GA_AttributeScope scope,
                                     const UT_StringRef& name) const noexcept {
  for (const auto& attrib : myAttribs) {
    if (attrib->getScope() == scope && attrib->getName() == name) {
      return attrib.get();
    }
  }
  return nullptr;
}
