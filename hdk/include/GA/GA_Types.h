// Element identities and the enumerations of the host's geometry library.
//
// Every element class of a detail (points, vertices, primitives) numbers its elements twice: an
// offset (GA_Offset) names the storage slot of an element and never changes while the element
// lives; an index (GA_Index) is its position in the element order, 0 to count - 1. Deleting
// elements leaves unused offsets behind, so the two differ once anything was deleted.
//
// The host's headers can be built with strict types (GA_STRICT_TYPES defined, as the stand-in's
// option TESSALY_HDK_STRICT_TYPES does; the kit itself does so only where UT_ASSERT_LEVEL is above
// 2): GA_Offset and GA_Index are then distinct classes, so that an offset passed where an index
// belongs (or the reverse) does not compile. As in the kit, an offset is made from a number only
// explicitly, GA_Offset(n), and reads as an int64 implicitly; an index is made from a number
// implicitly and reads as one only explicitly, GA_Size(index) (or any integer type). Without
// strict types both are int64.
#pragma once

#include <type_traits>

#include "SYS/SYS_Types.h"

typedef int64 GA_Size;
// A handle of a string in a string attribute's table; negative for no string.
typedef int32 GA_StringIndexType;

#ifdef GA_STRICT_TYPES

struct GA_OffsetKind;
struct GA_IndexKind;

// How a number of each kind is made from a plain number and read as one. No implicit conversion
// leads from one kind to the other: it would take two user-defined conversions.
template <typename Kind>
class GA_StrictNumberForm;

template <>
class GA_StrictNumberForm<GA_OffsetKind> {
 public:
  constexpr GA_StrictNumberForm() noexcept = default;
  explicit constexpr GA_StrictNumberForm(int64 value) noexcept : myValue(value) {}
  constexpr operator int64() const noexcept { return myValue; }  // NOLINT: implicit, as the kit's

 protected:
  int64 myValue = 0;
};

template <>
class GA_StrictNumberForm<GA_IndexKind> {
 public:
  constexpr GA_StrictNumberForm() noexcept = default;
  constexpr GA_StrictNumberForm(int64 value) noexcept : myValue(value) {}  // NOLINT: implicit
  // The number, for any integer type but bool: explicit only.
  template <typename T,
            typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
  explicit constexpr operator T() const noexcept {
    return static_cast<T>(myValue);
  }

 protected:
  int64 myValue = 0;
};

// An element number of one kind (offset or index). It takes part in the arithmetic of positions:
// a number plus or minus a count (of any integer type) is a number of the same kind, and the
// difference of two is a count; numbers of one kind compare with each other.
template <typename Kind>
class GA_StrictNumber : public GA_StrictNumberForm<Kind> {
  template <typename T>
  using IfCount = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int>;

 public:
  using GA_StrictNumberForm<Kind>::GA_StrictNumberForm;
  constexpr GA_StrictNumber() noexcept = default;

  constexpr GA_StrictNumber& operator++() noexcept {
    ++this->myValue;
    return *this;
  }
  constexpr GA_StrictNumber operator++(int) noexcept {
    GA_StrictNumber before = *this;
    ++this->myValue;
    return before;
  }
  constexpr GA_StrictNumber& operator--() noexcept {
    --this->myValue;
    return *this;
  }
  constexpr GA_StrictNumber operator--(int) noexcept {
    GA_StrictNumber before = *this;
    --this->myValue;
    return before;
  }
  template <typename T, IfCount<T> = 0>
  constexpr GA_StrictNumber& operator+=(T n) noexcept {
    this->myValue += static_cast<int64>(n);
    return *this;
  }
  template <typename T, IfCount<T> = 0>
  constexpr GA_StrictNumber& operator-=(T n) noexcept {
    this->myValue -= static_cast<int64>(n);
    return *this;
  }

  // The counts are templates, so that an offset (which also reads as a number) plus a count
  // takes these before the built-in sum of two numbers.
  template <typename T, IfCount<T> = 0>
  friend constexpr GA_StrictNumber operator+(GA_StrictNumber a, T n) noexcept {
    return GA_StrictNumber(a.myValue + static_cast<int64>(n));
  }
  template <typename T, IfCount<T> = 0>
  friend constexpr GA_StrictNumber operator+(T n, GA_StrictNumber a) noexcept {
    return GA_StrictNumber(a.myValue + static_cast<int64>(n));
  }
  template <typename T, IfCount<T> = 0>
  friend constexpr GA_StrictNumber operator-(GA_StrictNumber a, T n) noexcept {
    return GA_StrictNumber(a.myValue - static_cast<int64>(n));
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
};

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
