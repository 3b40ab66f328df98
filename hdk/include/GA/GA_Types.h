// Element identities and the enumerations of the host's geometry library.
//
// Every element class of a detail (points, vertices, primitives) numbers its elements twice: an
// offset (GA_Offset) names the storage slot of an element and never changes while the element
// lives; an index (GA_Index) is its position in the element order, 0 to count - 1. Deleting
// elements leaves unused offsets behind, so the two differ once anything was deleted.
//
// The host's headers can be built with strict types (GA_STRICT_TYPES defined, as the stand-in's
// option TESSALY_HDK_STRICT_TYPES does): GA_Offset and GA_Index are then distinct classes, made
// from a number only explicitly, so that an offset passed where an index belongs (or the reverse)
// does not compile. Code that builds in both modes converts explicitly: GA_Offset(n), GA_Index(n),
// and GA_Size(id) (or any integer type) for the number. Without strict types both are int64.
#pragma once

#include <type_traits>

#include "SYS/SYS_Types.h"

typedef int64 GA_Size;
// A handle of a string in a string attribute's table; negative for no string.
typedef int32 GA_StringIndexType;

#ifdef GA_STRICT_TYPES

// An element number of one kind (offset or index). It takes part in the arithmetic of positions:
// a number plus or minus a count is a number of the same kind, and the difference of two is a
// count; numbers of one kind compare with each other only.
template <typename Kind>
class GA_StrictNumber {
 public:
  constexpr GA_StrictNumber() noexcept = default;
  explicit constexpr GA_StrictNumber(int64 value) noexcept : myValue(value) {}
  // The number, for any integer type but bool: explicit only.
  template <typename T,
            typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
  explicit constexpr operator T() const noexcept {
    return static_cast<T>(myValue);
  }

  constexpr GA_StrictNumber& operator++() noexcept {
    ++myValue;
    return *this;
  }
  constexpr GA_StrictNumber operator++(int) noexcept {
    GA_StrictNumber before = *this;
    ++myValue;
    return before;
  }
  constexpr GA_StrictNumber& operator--() noexcept {
    --myValue;
    return *this;
  }
  constexpr GA_StrictNumber operator--(int) noexcept {
    GA_StrictNumber before = *this;
    --myValue;
    return before;
  }
  constexpr GA_StrictNumber& operator+=(GA_Size n) noexcept {
    myValue += n;
    return *this;
  }
  constexpr GA_StrictNumber& operator-=(GA_Size n) noexcept {
    myValue -= n;
    return *this;
  }

  friend constexpr GA_StrictNumber operator+(GA_StrictNumber a, GA_Size n) noexcept {
    return GA_StrictNumber(a.myValue + n);
  }
  friend constexpr GA_StrictNumber operator+(GA_Size n, GA_StrictNumber a) noexcept {
    return GA_StrictNumber(a.myValue + n);
  }
  friend constexpr GA_StrictNumber operator-(GA_StrictNumber a, GA_Size n) noexcept {
    return GA_StrictNumber(a.myValue - n);
  }
  friend constexpr GA_Size operator-(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue - b.myValue;
  }
  friend constexpr bool operator==(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue == b.myValue;
  }
  friend constexpr bool operator!=(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue != b.myValue;
  }
  friend constexpr bool operator<(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue < b.myValue;
  }
  friend constexpr bool operator<=(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue <= b.myValue;
  }
  friend constexpr bool operator>(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue > b.myValue;
  }
  friend constexpr bool operator>=(GA_StrictNumber a, GA_StrictNumber b) noexcept {
    return a.myValue >= b.myValue;
  }

 private:
  int64 myValue = 0;
};

struct GA_OffsetKind;
struct GA_IndexKind;
typedef GA_StrictNumber<GA_OffsetKind> GA_Offset;
typedef GA_StrictNumber<GA_IndexKind> GA_Index;

#else

typedef int64 GA_Offset;
typedef int64 GA_Index;

#endif  // GA_STRICT_TYPES

constexpr GA_Offset GA_INVALID_OFFSET = GA_Offset(-1);
constexpr GA_Index GA_INVALID_INDEX = GA_Index(-1);

// True for an offset or index that can name an element (not negative).
#ifdef GA_STRICT_TYPES
constexpr bool GAisValid(GA_Offset offset) noexcept {
  return offset >= GA_Offset(0);
}
constexpr bool GAisValid(GA_Index index) noexcept {
  return index >= GA_Index(0);
}
#else
constexpr bool GAisValid(int64 offset_or_index) noexcept {
  return offset_or_index >= 0;
}
#endif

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
// offset is offset >> GA_PAGE_BITS, and its place on that page (a count) GAgetPageOff. A page's
// first offset is offset - GAgetPageOff(offset).
constexpr int GA_PAGE_BITS = 10;
constexpr GA_Size GA_PAGE_SIZE = GA_Size(1) << GA_PAGE_BITS;
constexpr GA_Size GA_PAGE_MASK = GA_PAGE_SIZE - 1;
typedef int64 GA_PageNum;
typedef GA_Size GA_PageOff;

constexpr GA_PageNum GAgetPageNum(GA_Offset offset) noexcept {
  return static_cast<int64>(offset) >> GA_PAGE_BITS;
}
constexpr GA_PageOff GAgetPageOff(GA_Offset offset) noexcept {
  return static_cast<int64>(offset) & GA_PAGE_MASK;
}
