/*
 * Builds blocks of polygons and tetrahedra, and supplies default translator behaviour and the
 * registry of translators. The builders describe primitives as runs of equal vertex counts in a
 * GA_PolyCounts, then hand the runs and the point numbers to the detail's appendPrimitiveBlock and
 * return its offset. Bad arguments to the builders raise exceptions, while saving to a file
 * reports failure through its status. Translators are held as pointers in registration order and
 * fetched by index.
 */
#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GA/GA_PolyCounts.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GEO/GEO_Detail.h"
#include "GEO/GEO_Face.h"
#include "GEO/GEO_IOTranslator.h"
#include "GEO/GEO_PrimPoly.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"

// Adds count polygons of size vertices, extending the last run if it has the same size. After the
// run {3, 5}, append(3, 2) makes it {3, 7} and adds 2 polygons and 6 vertices, while append(4, 2)
// starts a new run.
void GA_PolyCounts::append(GA_Size size, GA_Size count) {
  if (size < 0 || count < 0) {
    throw std::invalid_argument("GA_PolyCounts::append: negative size " + std::to_string(size) +
                                " or count " + std::to_string(count));
  }
  // The host keeps a run's size and count as int: what does not fit one append is refused here
  // (the host would cut it).
  if (size > INT32_MAX || count > INT32_MAX) {
    throw std::invalid_argument("GA_PolyCounts::append: size " + std::to_string(size) +
                                " or count " + std::to_string(count) + " does not fit an int");
  }
  // No empty run is stored, but a bad size has already been refused above even when the count is
  // 0.
  if (count == 0) {
    return;
  }
  // As in the host, the count is added to the last run's of that size in an int, unchecked: a
  // sum past 2^31 - 1 wraps around (to a negative count, which buildBlock refuses).
  const bool merge = !myRuns.empty() && myRuns.back().size == size;
  // The sum is made unsigned because signed overflow is undefined: 2147483647 + 1 ends up as
  // -2147483648.
  const GA_Size run_count = merge ? static_cast<int32>(static_cast<uint32>(myRuns.back().count) +
                                                       static_cast<uint32>(count))
                                  : count;
  // This is the change in the stored run count, not always count itself, so the totals keep
  // matching the runs after a wrap.
  const GA_Size added = merge ? run_count - myRuns.back().count : count;
  GA_Size vertices = 0;
  GA_Size polygons = 0;
  // The sums go into locals, so an overflow throws before any member has changed.
  if (__builtin_mul_overflow(size, added, &vertices) ||
      __builtin_add_overflow(myVertices, vertices, &vertices) ||
      __builtin_add_overflow(myPolygons, added, &polygons)) {
    throw std::overflow_error("GA_PolyCounts::append: too many vertices");
  }
  if (merge) {
    myRuns.back().count = run_count;
  } else {
    myRuns.push_back(Run{size, count});
  }
  myPolygons = polygons;
  myVertices = vertices;
}

GEO_Detail::~GEO_Detail() = default;

// Passes everything on to addTupleAttribute except the two unnamed option arguments, which have no
// effect here.
GA_Attribute* GEO_Detail::addTuple(GA_Storage storage, GA_AttributeOwner owner,
                                   GA_AttributeScope scope, const UT_StringHolder& name,
                                   int tuple_size, const GA_Defaults& defaults, const UT_Options*,
                                   const GA_AttributeOptions*, const GA_ReuseStrategy& reuse) {
  return addTupleAttribute(storage, owner, scope, name, tuple_size, defaults, reuse);
}

// Accepts the polygon type alone, and checks it before the detail, so a call wrong in both ways
// reports the type.
GA_Offset GEO_Face::buildBlock(GA_PrimitiveTypeId type, GA_Detail* detail, GA_Offset startpt,
                               GA_Size npoints, const GEO_PolyCounts& sizes,
                               const int* pointnumbers, bool closed) {
  if (type != GA_PRIMPOLY) {
    throw std::invalid_argument("GEO_Face::buildBlock: primitive type " +
                                std::to_string(type.get()) + " is not a polygon");
  }
  if (!detail) {
    throw std::invalid_argument("GEO_Face::buildBlock: no detail");
  }
  return detail->appendPrimitiveBlock(type, sizes, closed, startpt, npoints, pointnumbers);
}

GA_Offset GEO_PrimPoly::buildBlock(GA_Detail* detail, GA_Offset startpt, GA_Size npoints,
                                   const GEO_PolyCounts& sizes, const int* pointnumbers,
                                   bool closed) {
  return GEO_Face::buildBlock(GA_PRIMPOLY, detail, startpt, npoints, sizes, pointnumbers, closed);
}

// Every tetrahedron has four vertices, so the sizes are runs of 4 and the block is never closed. A
// count of 0 passes an empty list of sizes on.
GA_Offset GEO_PrimTetrahedron::buildBlock(GA_Detail* detail, GA_Offset startpt, GA_Size npoints,
                                          GA_Size ntets, const int* tetpointnumbers) {
  if (!detail) {
    throw std::invalid_argument("GEO_PrimTetrahedron::buildBlock: no detail");
  }
  if (ntets < 0) {
    throw std::invalid_argument("GEO_PrimTetrahedron::buildBlock: negative count " +
                                std::to_string(ntets));
  }
  GA_PolyCounts sizes;
  // append refuses a count above INT32_MAX, so the total is handed over in pieces no larger than
  // that; 1000 tetrahedra take one pass.
  for (GA_Size left = ntets; left > 0; left -= std::min<GA_Size>(left, INT32_MAX)) {
    sizes.append(4, std::min<GA_Size>(left, INT32_MAX));
  }
  return detail->appendPrimitiveBlock(GA_PRIMTETRAHEDRON, sizes, false, startpt, npoints,
                                      tetpointnumbers);
}

// Passes on a tetrahedron size of 0 to 3 vertices, which buildBlock cannot produce because it
// always appends size 4.
GA_Offset GEO_PrimTetrahedron::buildShortForTest(GA_Detail* detail, GA_Offset startpt,
                                                 GA_Size npoints, GA_Size nvertices,
                                                 const int* pointnumbers) {
  if (!detail || nvertices < 0 || nvertices > 3) {
    throw std::invalid_argument("GEO_PrimTetrahedron::buildShortForTest: no detail, or " +
                                std::to_string(nvertices) + " vertices");
  }
  GA_PolyCounts sizes;
  sizes.append(nvertices);
  return detail->appendPrimitiveBlock(GA_PRIMTETRAHEDRON, sizes, false, startpt, npoints,
                                      pointnumbers);
}

GEO_IOTranslator::~GEO_IOTranslator() = default;

void GEO_IOTranslator::getFileExtensions(UT_StringArray&) const {}

bool GEO_IOTranslator::fileStat(const char*, GA_Stat&, uint) {
  return false;
}

// Opening truncates the file, so its earlier contents are lost even if fileSave then fails.
GA_Detail::IOStatus GEO_IOTranslator::fileSaveToFile(const GEO_Detail* gdp, const char* filename) {
  if (!filename) {
    return false;
  }
  std::ofstream os(filename, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!os) {
    return false;
  }
  const GA_Detail::IOStatus status = fileSave(gdp, os);
  // Buffered bytes are written out before the stream is tested; otherwise a failed last write
  // would go unnoticed here.
  os.flush();
  return status.success() && static_cast<bool>(os);
}

namespace {

// The host keeps its translators for its whole life: the registry is never destroyed.
std::vector<GEO_IOTranslator*>& translators() {
  static std::vector<GEO_IOTranslator*>* const registry = new std::vector<GEO_IOTranslator*>;
  return *registry;
}

}  // namespace

GU_Detail::~GU_Detail() = default;

// Keeps the pointer itself and nothing here deletes it, so the translator must live as long as the
// registry is used. Null is ignored; registering twice gives two entries.
void GU_Detail::registerIOTranslator(GEO_IOTranslator* translator) {
  if (translator) {
    translators().push_back(translator);
  }
}

exint GU_Detail::getIOTranslatorCount() {
  return static_cast<exint>(translators().size());
}

// The index follows registration order from 0; one outside the range gives null.
const GEO_IOTranslator* GU_Detail::getIOTranslator(exint i) {
  if (i < 0 || i >= getIOTranslatorCount()) {
    return nullptr;
  }
  return translators()[static_cast<size_t>(i)];
}
