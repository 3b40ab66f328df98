/*
 * Copies a point cloud's positions and numeric attributes onto the points a detail already has,
 * matching them by index. Positions are written first; the attribute walk then adds or fetches a
 * host attribute for each numeric entry and fills it through a typed handle.
 */
#include "tessaly/bridge/host_side/point_update.h"

#include <cstdint>
#include <utility>

#include <GA/GA_IndexMap.h>

#include "attrib_walk.h"
#include "host_position.h"
#include "tessaly/bridge/host_side/attrib_transfer.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/bridge/mesh_side/mesh_readout.h"
#include "write_limits.h"

namespace tessaly {

template <class T>
void set_handle_values(GA_RWHandleT<T>& handle, TypedAttribData<T> data) {
  // The zero test must come before the division by the tuple size below.
  if (!handle.isValid() || data.tuple_size == 0) {
    return;
  }
  const std::uint64_t k = data.tuple_size;
  const GA_Size elements =
      writable_by_index(handle.getAttribute()->getIndexMap(), data.values.size() / k);
  const int components = writable_components(k, handle.getTupleSize());
  if (elements == 0) {
    return;
  }
  // Values are interleaved by tuple, so each pass writes one component with a stride of `k`: for k
  // = 3 and 12 values, j = 1 reads values 1, 4, 7 and 10.
  for (int j = 0; j < components; ++j) {
    handle.setBlockFromIndices(GA_Index(0), elements, data.values.data() + j, static_cast<int>(k),
                               j);
  }
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here.
template void set_handle_values<std::int8_t>(GA_RWHandleT<std::int8_t>&,
                                             TypedAttribData<std::int8_t>);
template void set_handle_values<std::int32_t>(GA_RWHandleT<std::int32_t>&,
                                              TypedAttribData<std::int32_t>);
template void set_handle_values<std::int64_t>(GA_RWHandleT<std::int64_t>&,
                                              TypedAttribData<std::int64_t>);
template void set_handle_values<float>(GA_RWHandleT<float>&, TypedAttribData<float>);
template void set_handle_values<double>(GA_RWHandleT<double>&, TypedAttribData<double>);

void update_attribs(GEO_Detail& detail, std::unique_ptr<AttribIter> iter, GA_AttributeOwner owner) {
  walk_attribs(
      *iter,
      [&](const UT_String& name, auto data) {
        using T = typename decltype(data.values)::value_type;
        // The element type of `data` selects both the host storage and the handle type, so they
        // agree.
        GA_RWHandleT<T> handle(
            add_numeric_host_attrib(detail, host_storage_of<T>(), owner, name, data.tuple_size));
        set_handle_values<T>(handle, std::move(data));
      },
      [](const UT_String& /*name*/, const AttribHandle& /*handle*/) {});
}

void update_points_from_point_cloud(GEO_Detail& detail, const PointCloud& cloud) noexcept {
  const Vec<double> positions = point_cloud_positions(cloud);
  const std::uint64_t cloud_points = positions.size() / 3;
  const std::uint64_t detail_points = static_cast<std::uint64_t>(detail.getNumPoints());
  // The shorter side decides: 10 cloud points on a detail of 6 move 6, and no points are added or
  // removed.
  const GA_Index points =
      static_cast<GA_Index>(cloud_points < detail_points ? cloud_points : detail_points);
  const double* xyz = positions.data();
  for (GA_Index e(0); e < points; ++e, xyz += 3) {
    // Indices are mapped to offsets because a detail's offsets can have gaps.
    detail.setPos3(detail.pointOffset(e), host_position(xyz));
  }
  update_attribs(detail, point_cloud_attrib_iter(cloud, VERTEX), GA_ATTRIB_POINT);
}

}  // namespace tessaly
