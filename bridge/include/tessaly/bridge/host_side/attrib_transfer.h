// Copying a mesh location's attributes into host attributes.
//
// After a builder has appended a mesh's points, primitives and vertices to a host detail, the
// attributes of each mesh location become host attributes on the matching host elements:
// element e of a mesh attribute goes to the host element at offset start + e, its component j
// to component j. Numeric data types become numeric host attributes of the matching storage
// (i8 int8, i32 int32, i64 int64, f32 real32, f64 real64), shared text a string attribute;
// unsupported element types are skipped. The mesh is read only through the read-outs, and
// every vector and box they return is released here.
//
// Host attributes are made with GEO_Detail::addTuple (public scope, defaults 0, no options, the
// default reuse strategy) under the name made valid by UT_String::forceValidVariableName. The
// host may hand back an existing attribute (P, or one of the same name), widened to the wider
// storage and the larger tuple size of the two, or replace one of the other kind (copying its
// values in, converted, so the detail's other elements keep them): only what
// addTuple returned is written, after checking its kind and component count, and values are
// converted to its storage by the handle. Nothing is written outside the host attribute: a
// handed-back attribute with fewer components than the data gets only the components it has,
// and no element at or past the end of the owner's offsets is written. Nothing is reported.
#pragma once

#include <memory>
#include <string_view>

#include <GA/GA_ATIString.h>
#include <GA/GA_Handle.h>
#include <GA/GA_Types.h>
#include <GEO/GEO_Detail.h>
#include <UT/UT_String.h>

#include "tessaly/bridge/mesh_side/attrib_data.h"
#include "tessaly/bridge/mesh_side/attrib_iter.h"

namespace tessaly {

// Creates one host attribute per attribute of `iter` on the elements of `owner` and writes its
// values from offset `start` on. Takes the iterator over and releases it before returning.
// Throws BridgeException only if the iterator breaks its own has-next promise; a host
// exception passes through.
void transfer_attribs(GEO_Detail& detail, GA_Offset start, std::unique_ptr<AttribIter> iter,
                      GA_AttributeOwner owner);

// The point attributes (a mesh's VERTEX location, `points`) and the vertex attributes (its
// corners, `corners`) of one mesh, as transfer_attribs makes them from `point_start` and
// `vertex_start` on. The host keeps points and vertices in one namespace, where an attribute
// added under the name of one on the other class takes its values and destroys it; so the point
// attributes go first, and a corner attribute whose host name is that of a point attribute sent
// before is not sent: the point attribute is kept whole. Takes both iterators over.
void transfer_point_and_vertex_attribs(GEO_Detail& detail, GA_Offset point_start,
                                       std::unique_ptr<AttribIter> points, GA_Offset vertex_start,
                                       std::unique_ptr<AttribIter> corners);

// Writes `data` (taken over, released when done) through `handle` from element `start` on:
// component j of element start + e gets value e * K + j. An unbound handle, or a tuple size of
// 0, writes nothing.
template <class T>
void write_attrib_values(GA_RWHandleT<T>& handle, TypedAttribData<T> data, GA_Offset start);

// Writes the texts of `data` (borrowed) into `attribute` from element `start` on, as the
// numeric writer does; an empty text is stored as the empty holder. A null attribute, or a
// tuple size of 0, writes nothing.
void write_string_attrib_values(GA_ATIString* attribute, const StringAttribData& data,
                                GA_Offset start);

// The host name for a mesh attribute's name: its bytes, made a valid variable name.
UT_String host_attrib_name(std::string_view name);

// GEO_Detail::addTuple for a numeric storage, and its acceptance test: the attribute if it is
// numeric with at least one component, null otherwise (also when the host refused). A tuple
// size outside int's range is refused without asking the host.
GA_Attribute* add_numeric_host_attrib(GEO_Detail& detail, GA_Storage storage,
                                      GA_AttributeOwner owner, const UT_String& name,
                                      std::uint64_t tuple_size);

// The number of strings per element of a string attribute, read through its string interface
// (the attribute's own getTupleSize() answers 1 for every string attribute); 0 for an attribute
// without one.
int string_tuple_size(const GA_Attribute& attribute) noexcept;

// The same for a string attribute.
GA_ATIString* add_string_host_attrib(GEO_Detail& detail, GA_AttributeOwner owner,
                                     const UT_String& name, std::uint64_t tuple_size);

// The host storage of a numeric component type.
template <class T>
constexpr GA_Storage host_storage_of() {
  switch (component_of<T>()) {
    case Component::I8:
      return GA_STORE_INT8;
    case Component::I32:
      return GA_STORE_INT32;
    case Component::I64:
      return GA_STORE_INT64;
    case Component::F32:
      return GA_STORE_REAL32;
    case Component::F64:
      return GA_STORE_REAL64;
  }
  return GA_STORE_INVALID;
}

}  // namespace tessaly
