// The text forms tessaly-load prints for a loaded detail: the one-line summary and the
// canonical dump.
#pragma once

#include <cstdio>

class GU_Detail;

namespace tessaly {

// Writes "<file>: <n> points, <m> primitives (<t> tetrahedra, <p> polygons[, <o> other]),
// <format>" and a line feed.
void print_detail_summary(std::FILE* out, const char* file, const GU_Detail& gdp,
                          const char* format);

// Writes the detail in the canonical form:
//   points N
//   x y z                          N lines in point order, single-precision values as %.9g
//   primitives M
//   tet a b c d                    point indices of the vertices, or
//   poly closed|open n i1 ... in   (or "prim T n i1 ... in" for another type id T)
//   attribute OWNER NAME STORAGE TUPLESIZE
// with one attribute line per public point, vertex and primitive attribute other than P,
// ordered by owner (point, vertex, primitive) and then by name. A vertex without a point
// prints -1.
void print_detail_dump(std::FILE* out, const GU_Detail& gdp);

}  // namespace tessaly
