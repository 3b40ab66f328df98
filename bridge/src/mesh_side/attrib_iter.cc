/*
 * Walks the attributes of a mesh at one location and hands them out as handles. The function for
 * each mesh kind looks up the dictionary, and iter_over puts it into an iterator.
 * attrib_iter_has_next may read one entry ahead and park it, and attrib_iter_next takes a parked
 * entry before it moves the cursor. Iterators and handles borrow from the mesh, so it must outlive
 * them.
 */
#include "tessaly/bridge/mesh_side/attrib_iter.h"

#include <utility>

#include "element_type_table.h"
#include "tessaly/values/box.h"

namespace tessaly {
namespace {

// Without a dictionary the iterator is returned as it was made; has_next then answers false and
// next reports that no attribute was found.
std::unique_ptr<AttribIter> iter_over(const AttribDict* dict, AttribLocation location) {
  std::unique_ptr<AttribIter> iter = make_box<AttribIter>();
  if (dict != nullptr) {
    iter->location = location;
    iter->dict = dict;
  }
  return iter;
}

}  // namespace

std::unique_ptr<AttribIter> unstructured_mesh_attrib_iter(const UnstructuredMesh& mesh,
                                                          AttribLocation location) {
  return iter_over(unstructured_mesh_attribs(mesh, location), location);
}

std::unique_ptr<AttribIter> polymesh_attrib_iter(const PolyMesh& mesh, AttribLocation location) {
  return iter_over(polymesh_attribs(mesh, location), location);
}

std::unique_ptr<AttribIter> tetmesh_attrib_iter(const TetMesh& mesh, AttribLocation location) {
  return iter_over(tetmesh_attribs(mesh, location), location);
}

std::unique_ptr<AttribIter> point_cloud_attrib_iter(const PointCloud& mesh,
                                                    AttribLocation location) {
  return iter_over(point_cloud_attribs(mesh, location), location);
}

bool attrib_iter_has_next(AttribIter& iter) noexcept {
  if (iter.dict == nullptr) {
    return false;
  }
  // A remembered answer is returned as it is, so calling has_next repeatedly does not skip
  // entries.
  switch (iter.peek) {
    case AttribIter::Peek::Entry:
      return true;
    case AttribIter::Peek::End:
      return false;
    case AttribIter::Peek::Nothing:
      break;
  }
  iter.peeked = attrib_dict_next(*iter.dict, iter.cursor);
  iter.peek = iter.peeked != nullptr ? AttribIter::Peek::Entry : AttribIter::Peek::End;
  return iter.peeked != nullptr;
}

Result<std::unique_ptr<AttribHandle>, BridgeError> attrib_iter_next(AttribIter& iter) {
  if (iter.dict == nullptr) {
    return BridgeError::attrib_not_found();
  }
  // Takes the parked entry and clears it in one step, so it is handed out once. A parked end
  // leaves entry null and leads to the not-found error below.
  const AttribIter::Peek peek = std::exchange(iter.peek, AttribIter::Peek::Nothing);
  const AttribDictEntry* entry = std::exchange(iter.peeked, nullptr);
  if (peek == AttribIter::Peek::Nothing) {
    entry = attrib_dict_next(*iter.dict, iter.cursor);
  }
  if (entry == nullptr) {
    return BridgeError::attrib_not_found();
  }
  std::unique_ptr<AttribHandle> handle = make_box<AttribHandle>();
  // The handle gets its own copy of the name but only a pointer to the attribute.
  handle->name = byte_string_copy(entry->name());
  handle->location = iter.location;
  handle->attribute = &entry->attribute();
  return handle;
}

std::string_view attrib_name(const AttribHandle& handle) noexcept {
  return byte_string_view(handle.name);
}

AttribDataType attrib_data_type(const AttribHandle& handle) noexcept {
  return readout_detail::classify_element_type(handle.attribute->elements().type).data_type;
}

}  // namespace tessaly
