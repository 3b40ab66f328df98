// Element identities and the enumerations of the host's geometry library.
//
// Every element class of a detail (points, vertices, primitives) numbers its elements twice: an
// offset (GA_Offset) names the storage slot of an element and never changes while the element
// lives; an index (GA_Index) is its position in the element order, 0 to count - 1. Deleting
// elements leaves unused offsets behind, so the two differ once anything was deleted.
#pragma once

#include "SYS/SYS_Types.h"

typedef int64 GA_Offset;
typedef int64 GA_Index;
typedef int64 GA_Size;
// A handle of a string in a string attribute's table; negative for no string.
typedef int32 GA_StringIndexType;

constexpr GA_Offset GA_INVALID_OFFSET = -1;
constexpr GA_Index GA_INVALID_INDEX = -1;

// True for an offset or index that can name an element (not negative).
constexpr bool GAisValid(int64 offset_or_index) noexcept {
  return offset_or_index >= 0;
}

enum GA_AttributeOwner {
  GA_ATTRIB_VERTEX = 0,
  GA_ATTRIB_POINT = 1,
  GA_ATTRIB_PRIMITIVE = 2,
  GA_ATTRIB_DETAIL = 3,
  GA_ATTRIB_OWNER_N = 4,
  GA_ATTRIB_INVALID = -1,
};

enum GA_Storage {
  GA_STORE_INVALID = -1,
  GA_STORE_BOOL = 0,
  GA_STORE_UINT8 = 1,
  GA_STORE_INT8 = 2,
  GA_STORE_INT16 = 3,
  GA_STORE_INT32 = 4,
  GA_STORE_INT64 = 5,
  GA_STORE_REAL16 = 6,
  GA_STORE_REAL32 = 7,
  GA_STORE_REAL64 = 8,
  GA_STORE_STRING = 9,
};

// Storage classes: integer storages (bool to int64), real storages (real16 to real64), strings.
enum GA_StorageClass {
  GA_STORECLASS_INVALID = -1,
  GA_STORECLASS_INT = 0,
  GA_STORECLASS_REAL = 1,
  GA_STORECLASS_STRING = 2,
};

// The class of a storage; GA_STORECLASS_INVALID for a value that names no storage.
GA_StorageClass GAgetStorageClass(GA_Storage storage) noexcept;
// The bytes one component of a numeric storage takes (bool takes one); 0 for the others.
int GAsizeofStorage(GA_Storage storage) noexcept;
// The storage's name without its prefix, in lower case ("real32"); "invalid" for a value that
// names no storage.
const char* GAstorage(GA_Storage storage) noexcept;

enum GA_AttributeScope {
  GA_SCOPE_PUBLIC = 0,
  GA_SCOPE_PRIVATE = 1,
  GA_SCOPE_GROUP = 2,
  GA_SCOPE_INVALID = -1,
};

// Pages: attribute values are kept in pages of GA_PAGE_SIZE consecutive offsets; the page of an
// offset is offset >> GA_PAGE_BITS, and its first offset that of its page base.
constexpr int GA_PAGE_BITS = 10;
constexpr GA_Size GA_PAGE_SIZE = GA_Size(1) << GA_PAGE_BITS;
constexpr GA_Size GA_PAGE_MASK = GA_PAGE_SIZE - 1;
typedef int64 GA_PageNum;

constexpr GA_PageNum GAgetPageNum(GA_Offset offset) noexcept {
  return offset >> GA_PAGE_BITS;
}
constexpr GA_Offset GAgetPageOff(GA_Offset offset) noexcept {
  return offset & GA_PAGE_MASK;
}
constexpr GA_Offset GAgetPageBase(GA_Offset offset) noexcept {
  return offset & ~GA_PAGE_MASK;
}
