// Walking a mesh's attributes from the host side: iterators, handles and data types.
//
// The host side cannot look into an attribute dictionary. It asks for an AttribIter over one
// location of one mesh, takes each attribute as an AttribHandle (a copy of the name and a
// reference to the stored Attribute), asks the handle for its AttribDataType, and then fetches
// the values with the read-outs of attrib_data.h.
//
// Lifetimes: an iterator's cursor and peek, and a handle's attribute reference, point into the
// mesh. The mesh must outlive every iterator and handle made from it and must not change (no
// attribute added) while any of them exists. A handle does not depend on its iterator.
//
// The order of a walk is the dictionary's storage order, which differs from run to run; every
// attribute present comes exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/attribute.h"
#include "tessaly/meshlib/bridge_error.h"
#include "tessaly/meshlib/mesh.h"
#include "tessaly/values/byte_string.h"
#include "tessaly/values/result.h"

namespace tessaly {

// The location tag of an iterator over a location that the mesh kind lacks; handles never
// carry it.
inline constexpr std::uint8_t kEmptyAttribLocation = 5;

// A walk over one dictionary. Made by the constructors below; the host side owns the box.
struct AttribIter {
  enum class Peek : std::uint8_t { Nothing, End, Entry };

  std::uint8_t location = kEmptyAttribLocation;  // 0 to 4, or kEmptyAttribLocation
  const AttribDict* dict = nullptr;              // null when the location is empty
  AttribDictCursor cursor;
  Peek peek = Peek::Nothing;
  const AttribDictEntry* peeked = nullptr;  // the peeked entry when peek is Entry
};

// One attribute as the host side sees it. The host side owns the box; releasing it frees the
// name copy and leaves the attribute alone.
struct AttribHandle {
  ByteString name;                       // a copy, capacity equal to its length
  std::uint8_t location = VERTEX;        // the iterator's location
  const Attribute* attribute = nullptr;  // stored in the mesh, not owned
};

// What the host side makes of an attribute's element type.
enum class AttribDataType : std::uint8_t {
  I8 = 0,
  I32 = 1,
  I64 = 2,
  F32 = 3,
  F64 = 4,
  STRING = 5,
  UNSUPPORTED = 6,
};

// A new iterator before the first attribute of the location's dictionary, nothing peeked; for a
// location the kind lacks (or any value from 5 to 255), an iterator that is finished from the
// start. The fourth dictionary of a TetMesh or PolyMesh is never walked.
std::unique_ptr<AttribIter> unstructured_mesh_attrib_iter(const UnstructuredMesh& mesh,
                                                          AttribLocation location);
std::unique_ptr<AttribIter> polymesh_attrib_iter(const PolyMesh& mesh, AttribLocation location);
std::unique_ptr<AttribIter> tetmesh_attrib_iter(const TetMesh& mesh, AttribLocation location);
std::unique_ptr<AttribIter> point_cloud_attrib_iter(const PointCloud& mesh,
                                                    AttribLocation location);

// Whether another attribute follows. Peeks: repeated calls answer alike and skip nothing.
bool attrib_iter_has_next(AttribIter& iter) noexcept;

// A new handle on the next attribute (the peeked one, if any), owned by the caller; or
// AttribNotFound when there is none, after which the iterator stays at its end.
Result<std::unique_ptr<AttribHandle>, BridgeError> attrib_iter_next(AttribIter& iter);

// The handle's name copy, valid until the handle is released.
std::string_view attrib_name(const AttribHandle& handle) noexcept;

// The data type of the handle's attribute, from its element type identity alone: the scalar, the
// 1-tuple and the K-tuples (K 2 to 16) of a component type give that type; shared text gives
// STRING; every other identity UNSUPPORTED.
AttribDataType attrib_data_type(const AttribHandle& handle) noexcept;

}  // namespace tessaly
