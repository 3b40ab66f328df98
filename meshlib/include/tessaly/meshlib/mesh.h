// The four mesh kinds, their cell-kind bytes, and one mesh of any kind behind a tag.
//
// A mesh owns its vertex positions, its connectivity, one attribute dictionary per location it
// has and, except the point cloud, one cache of shared texts. Meshes are plain structs: fields
// are filled by the builders and read by the read-outs. Positions and connectivity never change
// after construction; dictionaries and cache only gain entries.
//
// Vertex indices name a vertex by its place in `positions`; whoever builds a mesh keeps them
// below the vertex count, nothing here checks them.
//
// Destroying a mesh releases its fields in their declared order (the drop_* functions, which the
// destructors call): lists, then dictionaries with every attribute, then the cache.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "tessaly/chunked/cell_blocks.h"
#include "tessaly/chunked/chunked.h"
#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/value_cache.h"
#include "tessaly/values/vec.h"

namespace tessaly {

using Position = std::array<double, 3>;
using TetVertices = std::array<std::uint64_t, 4>;

// The kind of the cells of one block of an UnstructuredMesh. Any byte may be stored; every value
// other than Tetrahedron counts as three vertices per cell.
enum class CellType : std::uint8_t { Tetrahedron = 0, Triangle = 1 };

// The cell-kind byte at the mesh/host boundary; the reverse of CellType.
enum class CellCode : std::uint8_t { Polygon = 0, Tetrahedron = 1 };

// 4 for Tetrahedron, 3 for every other value.
constexpr std::uint64_t cell_type_vertex_count(CellType type) {
  return type == CellType::Tetrahedron ? 4 : 3;
}

// The code handed to the host for a block type: Tetrahedron for CellType 0, Polygon otherwise.
constexpr CellCode cell_code_of(CellType type) {
  return type == CellType::Tetrahedron ? CellCode::Tetrahedron : CellCode::Polygon;
}

// The block type for a code from the host: Triangle for code 0, Tetrahedron for every other.
constexpr CellType cell_type_of_code(std::uint8_t code) {
  return code == static_cast<std::uint8_t>(CellCode::Polygon) ? CellType::Triangle
                                                              : CellType::Tetrahedron;
}

struct PointCloud {
  Vec<Position> positions;
  AttribDict vertex_attribs;  // VERTEX

  PointCloud() = default;
  PointCloud(PointCloud&&) noexcept = default;
  PointCloud& operator=(PointCloud&&) noexcept = default;
  ~PointCloud();
};

struct PolyMesh {
  Vec<Position> positions;
  Chunked faces;                   // vertex indices per face
  AttribDict vertex_attribs;       // VERTEX
  AttribDict face_attribs;         // FACE
  AttribDict face_vertex_attribs;  // FACEVERTEX
  AttribDict extra_attribs;        // made and destroyed with the mesh; nothing fills or reads it
  AttribValueCache value_cache;

  PolyMesh() = default;
  PolyMesh(PolyMesh&&) noexcept = default;
  PolyMesh& operator=(PolyMesh&&) noexcept = default;
  ~PolyMesh();
};

struct TetMesh {
  Vec<Position> positions;
  Vec<TetVertices> tets;
  AttribDict vertex_attribs;       // VERTEX
  AttribDict cell_attribs;         // CELL
  AttribDict cell_vertex_attribs;  // CELLVERTEX: four corners per tetrahedron, in `tets` order
  AttribDict extra_attribs;        // made and destroyed with the mesh; nothing fills or reads it
  AttribValueCache value_cache;

  TetMesh() = default;
  TetMesh(TetMesh&&) noexcept = default;
  TetMesh& operator=(TetMesh&&) noexcept = default;
  ~TetMesh();
};

struct UnstructuredMesh {
  Vec<Position> positions;
  CellBlocks cells;
  Vec<CellType> block_types;       // one per block of `cells`
  AttribDict vertex_attribs;       // VERTEX
  AttribDict cell_attribs;         // CELL
  AttribDict cell_vertex_attribs;  // CELLVERTEX: one per entry of cells.indices
  AttribValueCache value_cache;

  UnstructuredMesh() = default;
  UnstructuredMesh(UnstructuredMesh&&) noexcept = default;
  UnstructuredMesh& operator=(UnstructuredMesh&&) noexcept = default;
  ~UnstructuredMesh();
};

// The element count of a location of the mesh: the number of elements every attribute stored
// there has. Nothing for a location the kind lacks (and for any value from 5 to 255).
//   PointCloud:        VERTEX positions.
//   PolyMesh:          VERTEX positions; FACE faces (offsets minus one); FACEVERTEX face data.
//   TetMesh:           VERTEX positions; CELL tets; CELLVERTEX four times the tets.
//   UnstructuredMesh:  VERTEX positions; CELL last minus first cell offset; CELLVERTEX indices.
std::optional<std::uint64_t> point_cloud_element_count(const PointCloud& mesh,
                                                       AttribLocation location) noexcept;
std::optional<std::uint64_t> polymesh_element_count(const PolyMesh& mesh,
                                                    AttribLocation location) noexcept;
std::optional<std::uint64_t> tetmesh_element_count(const TetMesh& mesh,
                                                   AttribLocation location) noexcept;
std::optional<std::uint64_t> unstructured_mesh_element_count(const UnstructuredMesh& mesh,
                                                             AttribLocation location) noexcept;

// The dictionary of a location of the mesh, or null for a location the kind lacks. The fourth
// dictionary of a PolyMesh or TetMesh has no location and is never returned.
const AttribDict* point_cloud_attribs(const PointCloud& mesh, AttribLocation location) noexcept;
AttribDict* point_cloud_attribs(PointCloud& mesh, AttribLocation location) noexcept;
const AttribDict* polymesh_attribs(const PolyMesh& mesh, AttribLocation location) noexcept;
AttribDict* polymesh_attribs(PolyMesh& mesh, AttribLocation location) noexcept;
const AttribDict* tetmesh_attribs(const TetMesh& mesh, AttribLocation location) noexcept;
AttribDict* tetmesh_attribs(TetMesh& mesh, AttribLocation location) noexcept;
const AttribDict* unstructured_mesh_attribs(const UnstructuredMesh& mesh,
                                            AttribLocation location) noexcept;
AttribDict* unstructured_mesh_attribs(UnstructuredMesh& mesh, AttribLocation location) noexcept;

// Release everything the mesh owns, field by field in declared order; the mesh is empty
// afterwards (its dictionaries and cache keep their keys). The destructors do the same.
void drop_point_cloud(PointCloud& mesh) noexcept;
void drop_polymesh(PolyMesh& mesh) noexcept;
void drop_tetmesh(TetMesh& mesh) noexcept;
void drop_unstructured_mesh(UnstructuredMesh& mesh) noexcept;

// The payload of a variant that holds no mesh.
struct NoMesh {};

// One mesh of any kind behind a tag: 0 TetMesh, 1 PolyMesh, 2 PointCloud, 3 UnstructuredMesh,
// 4 no mesh. The tag is the index of the alternative.
struct MeshVariant {
  std::variant<TetMesh, PolyMesh, PointCloud, UnstructuredMesh, NoMesh> payload{NoMesh{}};

  std::uint64_t tag() const noexcept { return payload.index(); }
};

inline constexpr std::uint64_t kTetMeshTag = 0;
inline constexpr std::uint64_t kPolyMeshTag = 1;
inline constexpr std::uint64_t kPointCloudTag = 2;
inline constexpr std::uint64_t kUnstructuredMeshTag = 3;
inline constexpr std::uint64_t kNoMeshTag = 4;

// Destroys the payload by its kind's drop and leaves the variant holding no mesh. Destroying a
// variant does the same.
void drop_mesh_variant(MeshVariant& variant) noexcept;

}  // namespace tessaly
