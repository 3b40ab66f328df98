// The walk over one location's attributes that the transfer and the point update share: the
// mesh side is asked in the order the boundary expects (has-next, next, name, data type, then
// the values), and each attribute reaches the caller with its valid host name and its values.
#pragma once

#include <memory>

#include "tessaly/bridge/host_side/attrib_transfer.h"
#include "tessaly/bridge/host_side/bridge_exception.h"
#include "tessaly/bridge/mesh_side/attrib_data.h"
#include "tessaly/bridge/mesh_side/attrib_iter.h"

namespace tessaly {

// Calls on_numeric(name, TypedAttribData<T>) for each numeric attribute (the data taken over),
// and on_string(name, handle) for each string attribute; skips the others. Each handle is
// released before the next attribute is taken. The iterator stays with the caller.
template <class OnNumeric, class OnString>
void walk_attribs(AttribIter& iter, OnNumeric&& on_numeric, OnString&& on_string) {
  while (attrib_iter_has_next(iter)) {
    const std::unique_ptr<AttribHandle> handle = next_attrib_handle(iter);
    const UT_String name = host_attrib_name(attrib_name(*handle));
    switch (attrib_data_type(*handle)) {
      case AttribDataType::I8:
        on_numeric(name, attrib_data_i8(*handle));
        break;
      case AttribDataType::I32:
        on_numeric(name, attrib_data_i32(*handle));
        break;
      case AttribDataType::I64:
        on_numeric(name, attrib_data_i64(*handle));
        break;
      case AttribDataType::F32:
        on_numeric(name, attrib_data_f32(*handle));
        break;
      case AttribDataType::F64:
        on_numeric(name, attrib_data_f64(*handle));
        break;
      case AttribDataType::STRING:
        on_string(name, *handle);
        break;
      case AttribDataType::UNSUPPORTED:
        break;
    }
  }
}

}  // namespace tessaly
