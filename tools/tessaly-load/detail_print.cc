/*
 * Prints a loaded detail as a one-line summary or as a full dump. The summary counts primitives by
 * runs of one type, while the dump visits points, primitives and attributes one at a time. Both
 * only read the detail, and they leave flushing and closing the stream to the caller. The dump
 * prints point indices instead of raw offsets and sorts the attributes, so its text does not
 * depend on the order of the attribute dictionary.
 */
#include "detail_print.h"

#include <algorithm>
#include <cinttypes>
#include <string>
#include <tuple>
#include <vector>

#include "GA/GA_AIFStringTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_Attribute.h"
#include "GA/GA_Iterator.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GA/GA_Range.h"
#include "GU/GU_Detail.h"
#include "UT/UT_Vector3.h"

namespace tessaly {

namespace {

// One attribute line of the dump, collected first so that the lines can be sorted. owner_rank is
// an index into the owners array of the dump and also the first sort key.
struct AttribLine {
  int owner_rank;
  std::string name;
  const char* storage;
  int tuple_size;
};

// The dump passes only point, vertex and primitive owners, so the default stands for primitive.
// Another owner added there needs its own case here.
const char* owner_name(GA_AttributeOwner owner) {
  switch (owner) {
    case GA_ATTRIB_POINT:
      return "point";
    case GA_ATTRIB_VERTEX:
      return "vertex";
    default:
      return "primitive";
  }
}

}  // namespace

void print_detail_summary(std::FILE* out, const char* file, const GU_Detail& gdp,
                          const char* format) {
  GA_Size tets = 0;
  GA_Size polys = 0;
  GA_Size other = 0;
  // Block by block of consecutive offsets (a load builds its primitives in a few long runs, which
  // the blocks cut at pages), and within a block, the primitives that one build made with one
  // type are counted at once.
  const GA_Range prims = gdp.getPrimitiveRange();
  GA_Iterator it(prims);
  GA_Offset start;
  GA_Offset end;
  while (it.blockAdvance(start, end)) {
    GA_Offset prim = start;
    while (prim < end) {
      GA_Offset same_type_end;
      // Sets same_type_end to the end of the run that starts at prim, which must lie past prim for
      // the loop to advance. A block of 6 tetrahedra followed by 4 polygons takes two passes.
      const int type = gdp.getStandInTypeRun(prim, end, same_type_end);
      const GA_Size count = same_type_end - prim;
      if (type == GA_PRIMTETRAHEDRON) {
        tets += count;
      } else if (type == GA_PRIMPOLY) {
        polys += count;
      } else {
        other += count;
      }
      prim = same_type_end;
    }
  }
  // The parenthesis stays open until the last fprintf, leaving room for the optional count of
  // other primitives.
  std::fprintf(out,
               "%s: %" PRId64 " points, %" PRId64 " primitives (%" PRId64 " tetrahedra, %" PRId64
               " polygons",
               file, gdp.getNumPoints(), gdp.getNumPrimitives(), tets, polys);
  if (other > 0) {
    std::fprintf(out, ", %" PRId64 " other", other);
  }
  std::fprintf(out, "), %s\n", format ? format : "(unnamed format)");
}

void print_detail_dump(std::FILE* out, const GU_Detail& gdp) {
  std::fprintf(out, "points %" PRId64 "\n", gdp.getNumPoints());
  const GA_Range points = gdp.getPointRange();
  for (GA_Iterator it = points.begin(); !it.atEnd(); ++it) {
    const UT_Vector3F p = gdp.getPos3(*it);
    // Nine significant digits are enough to tell any two floats apart; 0.1f prints as 0.100000001.
    std::fprintf(out, "%.9g %.9g %.9g\n", static_cast<double>(p.x()), static_cast<double>(p.y()),
                 static_cast<double>(p.z()));
  }

  std::fprintf(out, "primitives %" PRId64 "\n", gdp.getNumPrimitives());
  const GA_Range prims = gdp.getPrimitiveRange();
  for (GA_Iterator it = prims.begin(); !it.atEnd(); ++it) {
    const GA_Offset prim = *it;
    const int type = gdp.getPrimitiveTypeId(prim);
    const GA_Size count = gdp.getPrimitiveVertexCount(prim);
    // A tet line carries no vertex count, so a tetrahedron with other than four vertices takes the
    // general prim form, which does.
    if (type == GA_PRIMTETRAHEDRON && count == 4) {
      std::fputs("tet", out);
    } else if (type == GA_PRIMPOLY) {
      std::fprintf(out, "poly %s %" PRId64, gdp.getPrimitiveClosedFlag(prim) ? "closed" : "open",
                   count);
    } else {
      std::fprintf(out, "prim %d %" PRId64, type, count);
    }
    for (GA_Size i = 0; i < count; ++i) {
      // Goes from the vertex's place in the primitive to its offset, then to its point's offset,
      // and last to the index printed.
      const GA_Offset point = gdp.vertexPoint(gdp.getPrimitiveVertexOffset(prim, i));
      std::fprintf(out, " %" PRId64, static_cast<int64>(gdp.pointIndex(point)));
    }
    std::fputc('\n', out);
  }

  std::vector<AttribLine> lines;
  const GA_AttributeOwner owners[] = {GA_ATTRIB_POINT, GA_ATTRIB_VERTEX, GA_ATTRIB_PRIMITIVE};
  for (int rank = 0; rank < 3; ++rank) {
    for (auto it = gdp.getAttributeDict(owners[rank]).begin(GA_SCOPE_PUBLIC); !it.atEnd(); ++it) {
      const GA_Attribute* attrib = it.attrib();
      // The positions are already printed as the point lines.
      if (attrib == gdp.getP()) {
        continue;
      }
      // Null for an attribute that is not numeric, which is then listed with string storage.
      const GA_ATINumeric* numeric = GA_ATINumeric::cast(attrib);
      // A string attribute's strings per element come from its string interface.
      const GA_AIFStringTuple* strings = attrib->getAIFStringTuple();
      lines.push_back(
          AttribLine{rank, attrib->getName().toStdString(),
                     GAstorage(numeric ? numeric->getStorage() : GA_STORE_STRING),
                     numeric || !strings ? attrib->getTupleSize() : strings->getTupleSize(attrib)});
    }
  }
  // Rank decides first, so a point attribute comes before a vertex attribute of the same name.
  // Names compare by character code, which puts N before id.
  std::sort(lines.begin(), lines.end(), [](const AttribLine& a, const AttribLine& b) {
    return std::tie(a.owner_rank, a.name) < std::tie(b.owner_rank, b.name);
  });
  for (const AttribLine& line : lines) {
    std::fprintf(out, "attribute %s %s %s %d\n", owner_name(owners[line.owner_rank]),
                 line.name.c_str(), line.storage, line.tuple_size);
  }
}

}  // namespace tessaly
