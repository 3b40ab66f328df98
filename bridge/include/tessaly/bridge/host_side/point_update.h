// Overwriting the numeric attributes of a detail's first points from a point cloud.
//
// update_points_from_point_cloud (detail_entries.h) writes the positions and then hands the
// cloud's VERTEX attributes to update_attribs. Unlike the appending path, values go to existing
// elements by index, from index 0, in one block write per component; string attributes are
// skipped. Host attributes are created or found as the attribute transfer does
// (attrib_transfer.h). No write goes past the detail's elements or an attribute's components.
#pragma once

#include <memory>

#include <GA/GA_Handle.h>
#include <GA/GA_Types.h>
#include <GEO/GEO_Detail.h>

#include "tessaly/bridge/mesh_side/attrib_data.h"
#include "tessaly/bridge/mesh_side/attrib_iter.h"

namespace tessaly {

// Creates or finds one host attribute per numeric attribute of `iter` on the elements of
// `owner` and writes its values to the elements of index 0 on. Takes the iterator over and
// releases it before returning.
void update_attribs(GEO_Detail& detail, std::unique_ptr<AttribIter> iter, GA_AttributeOwner owner);

// Writes `data` (taken over, released when done) through `handle` to the elements of index 0
// on: component j of the element of index e gets value e * K + j, one block write per
// component. At most the attribute's element count and 2^31 - 1 elements, and at most its
// components, are written. An unbound handle, or a tuple size of 0, writes nothing.
template <class T>
void set_handle_values(GA_RWHandleT<T>& handle, TypedAttribData<T> data);

}  // namespace tessaly
