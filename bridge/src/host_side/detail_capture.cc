#include "tessaly/bridge/host_side/detail_capture.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include <GA/GA_ATINumeric.h>
#include <GA/GA_Iterator.h>
#include <GA/GA_PageHandle.h>
#include <GA/GA_Primitive.h>

#include "capture_selection.h"
#include "tessaly/bridge/host_side/capture_walk.h"
#include "tessaly/bridge/mesh_side/builders.h"
#include "tessaly/values/span.h"

namespace tessaly {
namespace {

template <class T>
Span<T> span_of(const std::vector<T>& values) {
  return Span<T>(values.data(), values.size());
}

// x, y, z of every point at 3 × its index, read as single precision and widened; zeros when P
// is not numeric with at least three components. Each point read is added to `read` (which a
// set of no bits ignores). Points are read a page at a time over the blocks of the full point
// range.
std::vector<double> read_positions(const GA_Detail& detail, UsedPointSet& read) {
  const GA_Size points = detail.getNumPoints();
  std::vector<double> positions(3 * static_cast<std::size_t>(points), 0.0);
  const GA_Attribute* p = detail.getP();
  if (!GA_ATINumeric::isType(p) || p->getTupleSize() < 3) {
    return positions;
  }
  GA_ROPageHandleV3 handle(p);
  GA_Offset start;
  GA_Offset end;
  for (GA_Iterator it(detail.getPointRange()); it.blockAdvance(start, end);) {
    // A block may reach over a page's end; the page is set again where the next one begins.
    for (GA_Offset page = start; page < end; page = page - GAgetPageOff(page) + GA_PAGE_SIZE) {
      handle.setPage(page);
      const GA_Offset page_end = std::min<GA_Offset>(end, page - GAgetPageOff(page) + GA_PAGE_SIZE);
      for (GA_Offset point = page; point < page_end; ++point) {
        const GA_Index index = detail.pointIndex(point);
        if (!GAisValid(index) || index >= GA_Index(points)) {
          continue;
        }
        const UT_Vector3F xyz = handle.get(point);
        double* out = positions.data() + 3 * static_cast<std::size_t>(index);
        out[0] = xyz.x();
        out[1] = xyz.y();
        out[2] = xyz.z();
        read.insert(point);
      }
    }
  }
  return positions;
}

// The index of the point that vertex `i` of `primitive` uses.
std::uint64_t point_index(const GA_Detail& detail, const GA_Primitive& primitive, GA_Size i) {
  const GA_Offset point = primitive.getPointOffset(i);
  const GA_Index index = GAisValid(point) ? detail.pointIndex(point) : GA_INVALID_INDEX;
  if (!GAisValid(index)) {
    throw std::runtime_error("Vertex without a point");
  }
  return static_cast<std::uint64_t>(index);
}

// Appends the point indices of vertices 0 to 3 of a tetrahedron.
void append_tetrahedron(const GA_Detail& detail, const GA_Primitive& primitive,
                        std::vector<std::uint64_t>& indices) {
  if (primitive.getVertexCount() < 4) {
    throw std::runtime_error("Tetrahedron with fewer than 4 vertices");
  }
  for (GA_Size i = 0; i < 4; ++i) {
    indices.push_back(point_index(detail, primitive, i));
  }
}

// Appends the vertex count of a polygon, then the point indices of its vertices.
void append_polygon(const GA_Detail& detail, const GA_Primitive& primitive,
                    std::vector<std::uint64_t>& list) {
  const GA_Size vertices = primitive.getVertexCount();
  list.push_back(static_cast<std::uint64_t>(vertices));
  for (GA_Size i = 0; i < vertices; ++i) {
    list.push_back(point_index(detail, primitive, i));
  }
}

// What a builder hands to the mesh-side builder: the positions, the connectivity list of the
// selected primitives, their cell codes (the unstructured mesh only) and their number.
struct Connectivity {
  std::vector<double> positions;
  std::vector<std::uint64_t> list;
  std::vector<std::uint8_t> codes;
  std::uint64_t primitives = 0;
};

// Reads the positions, calls append(primitive, connectivity) for every primitive that M's
// capture selects (the rule the walk applies), throws std::runtime_error(`none_found`) when
// there is none, makes the mesh with build(connectivity) and captures the detail's attributes
// into it.
template <class M, class Append, class Build>
std::unique_ptr<M> mesh_from_detail(const GA_Detail& detail, const char* none_found,
                                    Append&& append, Build&& build) {
  Connectivity connectivity;
  UsedPointSet unused;
  connectivity.positions = read_positions(detail, unused);
  // At most a count per primitive and an index per vertex.
  connectivity.list.reserve(static_cast<std::size_t>(GA_Size(detail.getNumVertexOffsets()) +
                                                     GA_Size(detail.getNumPrimitiveOffsets())));
  if constexpr (std::is_same_v<M, UnstructuredMesh>) {
    connectivity.codes.reserve(static_cast<std::size_t>(detail.getNumPrimitiveOffsets()));
  }
  for_each_selected_primitive(detail, CaptureKind<M>::kRule, [&](const GA_Primitive& primitive) {
    append(primitive, connectivity);
    ++connectivity.primitives;
  });
  if (connectivity.primitives == 0) {
    throw std::runtime_error(none_found);
  }
  std::unique_ptr<M> mesh = build(connectivity);
  capture_attribs<M>(detail, *mesh, connectivity.primitives);
  return mesh;
}

template <class M, class Build>
CaptureResult<M> build_at_boundary(Build build, const GA_Detail& detail) noexcept {
  try {
    return CaptureResult<M>::ok(build(detail));
  } catch (const std::exception& error) {
    const char* message = error.what();
    return CaptureResult<M>::err(byte_string_copy(message != nullptr ? message : ""));
  }
}

}  // namespace

std::unique_ptr<PointCloud> point_cloud_from_detail(const GA_Detail& detail) {
  UsedPointSet read(detail.getNumPointOffsets());
  const std::vector<double> positions = read_positions(detail, read);
  std::unique_ptr<PointCloud> mesh = build_point_cloud(span_of(positions));
  capture_point_attribs<PointCloud>(detail, *mesh, read);
  return mesh;
}

std::unique_ptr<PolyMesh> polymesh_from_detail(const GA_Detail& detail) {
  return mesh_from_detail<PolyMesh>(
      detail, "No polygons found",
      [&](const GA_Primitive& primitive, Connectivity& out) {
        append_polygon(detail, primitive, out.list);
      },
      [](const Connectivity& faces) {
        return build_polymesh(span_of(faces.positions), span_of(faces.list));
      });
}

std::unique_ptr<TetMesh> tetmesh_from_detail(const GA_Detail& detail) {
  return mesh_from_detail<TetMesh>(
      detail, "No tetrahedra found",
      [&](const GA_Primitive& primitive, Connectivity& out) {
        append_tetrahedron(detail, primitive, out.list);
      },
      [](const Connectivity& tets) {
        return build_tetmesh(span_of(tets.positions), span_of(tets.list));
      });
}

std::unique_ptr<UnstructuredMesh> unstructured_mesh_from_detail(const GA_Detail& detail) {
  return mesh_from_detail<UnstructuredMesh>(
      detail, "No primitivies found",
      [&](const GA_Primitive& primitive, Connectivity& out) {
        if (is_tetrahedron_prim(primitive.getTypeId())) {
          out.list.push_back(4);
          append_tetrahedron(detail, primitive, out.list);
          out.codes.push_back(static_cast<std::uint8_t>(CellCode::Tetrahedron));
        } else {
          // The rule selects polygons of exactly 3 vertices.
          append_polygon(detail, primitive, out.list);
          out.codes.push_back(static_cast<std::uint8_t>(CellCode::Polygon));
        }
      },
      [](const Connectivity& cells) {
        return build_unstructured_mesh(span_of(cells.positions), span_of(cells.list),
                                       span_of(cells.codes));
      });
}

CaptureResult<PointCloud> point_cloud_from_detail_entry(const GA_Detail& detail) noexcept {
  return build_at_boundary<PointCloud>(&point_cloud_from_detail, detail);
}

CaptureResult<PolyMesh> polymesh_from_detail_entry(const GA_Detail& detail) noexcept {
  return build_at_boundary<PolyMesh>(&polymesh_from_detail, detail);
}

CaptureResult<TetMesh> tetmesh_from_detail_entry(const GA_Detail& detail) noexcept {
  return build_at_boundary<TetMesh>(&tetmesh_from_detail, detail);
}

CaptureResult<UnstructuredMesh> unstructured_mesh_from_detail_entry(
    const GA_Detail& detail) noexcept {
  return build_at_boundary<UnstructuredMesh>(&unstructured_mesh_from_detail, detail);
}

}  // namespace tessaly
