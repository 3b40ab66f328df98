// GEO_Detail: a detail with attribute creation by storage, owner, name and tuple size.
#pragma once

#include "GA/GA_AttributeOptions.h"
#include "GA/GA_Defaults.h"
#include "GA/GA_Detail.h"
#include "GA/GA_ReuseStrategy.h"
#include "UT/UT_Options.h"

class GEO_Detail : public GA_Detail {
 public:
  explicit GEO_Detail(GA_Storage p_storage = GA_STORE_REAL32) : GA_Detail(p_storage) {}
  ~GEO_Detail() override;

  // The attribute dictionaries of each element class. As in the host, these are members of
  // GEO_Detail, not of GA_Detail.
  const GA_AttributeDict& pointAttribs() const { return getAttributeDict(GA_ATTRIB_POINT); }
  const GA_AttributeDict& vertexAttribs() const { return getAttributeDict(GA_ATTRIB_VERTEX); }
  const GA_AttributeDict& primitiveAttribs() const { return getAttributeDict(GA_ATTRIB_PRIMITIVE); }
  const GA_AttributeDict& attribs() const { return getAttributeDict(GA_ATTRIB_DETAIL); }

  // Creates a numeric attribute (storage GA_STORE_BOOL to GA_STORE_REAL64) or a string one
  // (GA_STORE_STRING) of `tuple_size` components on the elements of `owner`, and returns it;
  // every component of every element starts at its default (strings at no string).
  //
  // When the owner already has an attribute of that name in that scope, `reuse` decides
  // (GA/GA_ReuseStrategy.h): the existing attribute is handed back, possibly widened or grown,
  // or it is replaced by a new one (by default with the old values copied into it), or null is
  // returned. P is never destroyed.
  //
  // Points and vertices share one namespace: a new point attribute named like a vertex
  // attribute of that scope (or the reverse) inherits that attribute's values (a vertex gets
  // its point's value, a point that of the first vertex that uses it, converted as a
  // replacement copies them), and that attribute is destroyed. A vertex attribute named like P
  // is refused (null) and P stays.
  //
  // Returns null, and changes nothing, for a storage or owner or scope that names none, a
  // tuple size below 1, or a name that is not a valid variable name (empty, a character other
  // than an ASCII letter, digit or underscore, or a leading digit). `creation_args` and
  // `attribute_options` are accepted and ignored. Throws std::bad_alloc or std::length_error
  // when the values do not fit in memory.
  GA_Attribute* addTuple(GA_Storage storage, GA_AttributeOwner owner, GA_AttributeScope scope,
                         const UT_StringHolder& name, int tuple_size,
                         const GA_Defaults& defaults = GA_Defaults(0.0),
                         const UT_Options* creation_args = nullptr,
                         const GA_AttributeOptions* attribute_options = nullptr,
                         const GA_ReuseStrategy& reuse = GA_ReuseStrategy());
  // The same in the public scope.
  GA_Attribute* addTuple(GA_Storage storage, GA_AttributeOwner owner, const UT_StringHolder& name,
                         int tuple_size, const GA_Defaults& defaults = GA_Defaults(0.0),
                         const UT_Options* creation_args = nullptr,
                         const GA_AttributeOptions* attribute_options = nullptr,
                         const GA_ReuseStrategy& reuse = GA_ReuseStrategy()) {
    return addTuple(storage, owner, GA_SCOPE_PUBLIC, name, tuple_size, defaults, creation_args,
                    attribute_options, reuse);
  }
  // A string attribute (addTuple with GA_STORE_STRING), in `scope` or the public one. As in the
  // kit the creation arguments come before the reuse strategy, which comes last.
  GA_Attribute* addStringTuple(GA_AttributeOwner owner, GA_AttributeScope scope,
                               const UT_StringHolder& name, int tuple_size,
                               const UT_Options* creation_args = nullptr,
                               const GA_AttributeOptions* attribute_options = nullptr,
                               const GA_ReuseStrategy& reuse = GA_ReuseStrategy()) {
    return addTuple(GA_STORE_STRING, owner, scope, name, tuple_size, GA_Defaults(0.0),
                    creation_args, attribute_options, reuse);
  }
  GA_Attribute* addStringTuple(GA_AttributeOwner owner, const UT_StringHolder& name, int tuple_size,
                               const UT_Options* creation_args = nullptr,
                               const GA_AttributeOptions* attribute_options = nullptr,
                               const GA_ReuseStrategy& reuse = GA_ReuseStrategy()) {
    return addStringTuple(owner, GA_SCOPE_PUBLIC, name, tuple_size, creation_args,
                          attribute_options, reuse);
  }
};
