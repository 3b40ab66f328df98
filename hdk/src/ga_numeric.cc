// Numeric attributes: one vector per storage representation, and the conversions between the
// callers' types and the storage (convert.h), chosen once per call by a codec per storage.

#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "GA/GA_AIFTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_Detail.h"
#include "GA/GA_IndexMap.h"
#include "attrib_at.h"
#include "convert.h"

namespace {

using tessaly::hdk::attrib_at;
using tessaly::hdk::convert_value;
using tessaly::hdk::half_from_float;
using tessaly::hdk::half_to_float;

const GA_AttributeType theNumericType("numeric");
// One interface object serves the numeric attributes: it takes the attribute as an argument of
// each call, and getAIFTuple hands out its address.
const GA_AIFTuple theTupleInterface;

// Stores 0 or 1 in the same vector type as PlainCodec<uint8>, so the data alone cannot tell bool
// from uint8; myStorage decides.
struct BoolCodec {
  typedef uint8 Stored;
  template <typename T>
  static Stored encode(T value) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
      // Testing the value itself, not an integer cast of it, turns 0.25 into 1. NaN needs its own
      // test because it compares unequal to 0.
      return std::isnan(value) || value == 0 ? 0 : 1;
    } else {
      return value != 0 ? 1 : 0;
    }
  }
  template <typename T>
  static T decode(Stored stored) noexcept {
    return stored != 0 ? T(1) : T(0);
  }
};

template <typename S>
struct PlainCodec {
  typedef S Stored;
  template <typename T>
  static Stored encode(T value) noexcept {
    return convert_value<S>(value);
  }
  template <typename T>
  static T decode(Stored stored) noexcept {
    return convert_value<T>(stored);
  }
};

// Converts through float in both directions, as the half helpers work on float. No other codec
// here stores uint16.
struct HalfCodec {
  typedef uint16 Stored;
  template <typename T>
  static Stored encode(T value) noexcept {
    return half_from_float(convert_value<float>(value));
  }
  template <typename T>
  static T decode(Stored stored) noexcept {
    return convert_value<T>(half_to_float(stored));
  }
};

// Calls f with the codec of a numeric storage.
template <typename F>
decltype(auto) with_codec(GA_Storage storage, F&& f) {
  // The switch runs once per with_codec call, so loops inside f work with one fixed codec and do
  // not branch on the storage for each value. The return type is deduced over all branches, so f
  // must return the same type for each codec. GA_STORE_REAL64 takes the default branch.
  switch (storage) {
    case GA_STORE_BOOL:
      return f(BoolCodec());
    case GA_STORE_UINT8:
      return f(PlainCodec<uint8>());
    case GA_STORE_INT8:
      return f(PlainCodec<int8>());
    case GA_STORE_INT16:
      return f(PlainCodec<int16>());
    case GA_STORE_INT32:
      return f(PlainCodec<int32>());
    case GA_STORE_INT64:
      return f(PlainCodec<int64>());
    case GA_STORE_REAL16:
      return f(HalfCodec());
    case GA_STORE_REAL32:
      return f(PlainCodec<fpreal32>());
    default:
      return f(PlainCodec<fpreal64>());
  }
}

// std::get picks the vector by type and throws if the data holds another one, so Codec has to be
// the one that with_codec chooses for myStorage.
template <typename Codec, typename Data>
std::vector<typename Codec::Stored>& values_of(Data& data) {
  return std::get<std::vector<typename Codec::Stored>>(data);
}

template <typename Codec, typename Data>
const std::vector<typename Codec::Stored>& values_of(const Data& data) {
  return std::get<std::vector<typename Codec::Stored>>(data);
}

// Encodes the defaults of one element, so that growth can copy stored values without converting
// again. Integer defaults are read with getI to stay exact: as a double, 9007199254740993 would
// become 9007199254740992.
template <typename Codec>
std::vector<typename Codec::Stored> encoded_defaults(const GA_Defaults& defaults, int tuple_size) {
  std::vector<typename Codec::Stored> stored(static_cast<size_t>(tuple_size));
  for (int comp = 0; comp < tuple_size; ++comp) {
    stored[static_cast<size_t>(comp)] = defaults.isInteger() ? Codec::encode(defaults.getI(comp))
                                                             : Codec::encode(defaults.getF(comp));
  }
  return stored;
}

// offsets * tuple_size, refusing a product that does not fit.
size_t value_count(GA_Offset offsets, int tuple_size) {
  const size_t k = static_cast<size_t>(tuple_size);
  // Validity is tested before the cast to size_t, which would make a negative offset huge. The 8
  // is the byte size of the widest stored type, so the size in bytes fits too: with k = 3 the
  // limit is SIZE_MAX / 24 offsets. A k of 0 skips the division and gives no values.
  if (!GAisValid(offsets) || (k != 0 && static_cast<size_t>(offsets) > SIZE_MAX / 8 / k)) {
    throw std::length_error("GA_ATINumeric: too many values");
  }
  return static_cast<size_t>(offsets) * k;
}

}  // namespace

const GA_AttributeType* const GA_ATINumeric::theAttributeType = &theNumericType;

// The vector starts empty but already has the element type of the storage, which values_of depends
// on; growTo adds the values.
GA_ATINumeric::GA_ATINumeric(const GA_IndexMap& map, GA_AttributeScope scope,
                             const UT_StringHolder& name, GA_Storage storage, int tuple_size,
                             const GA_Defaults& defaults)
    : GA_Attribute(theNumericType, map, scope, name, tuple_size),
      myStorage(storage),
      myDefaults(defaults),
      myData(with_codec(storage, [](auto codec) {
        return Data(std::vector<typename decltype(codec)::Stored>());
      })) {}

GA_StorageClass GA_ATINumeric::getStorageClass() const noexcept {
  return GAgetStorageClass(myStorage);
}

const GA_AIFTuple* GA_ATINumeric::getAIFTuple() const noexcept {
  return &theTupleInterface;
}

void GA_ATINumeric::growTo(GA_Offset offset_size) {
  const size_t wanted = value_count(offset_size, myTupleSize);
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    auto& values = values_of<Codec>(myData);
    const size_t old = values.size();
    // The data never shrinks here. This return also catches a tuple size of 0, with which the fill
    // loop below would not advance.
    if (wanted <= old) {
      return;
    }
    const auto defaults = encoded_defaults<Codec>(myDefaults, myTupleSize);
    values.resize(wanted);
    bool all_zero = true;
    for (const auto stored : defaults) {
      all_zero = all_zero && stored == 0;
    }
    // resize has already zeroed the new values, so zero defaults need no second pass.
    if (all_zero) {
      return;
    }
    const size_t k = defaults.size();
    // Sizes are whole multiples of k, so each step lands on component 0. Growing from 2 to 4
    // offsets with k = 3 fills from positions 6 and 9.
    for (size_t at = old; at < wanted; at += k) {
      for (size_t comp = 0; comp < k; ++comp) {
        values[at + comp] = defaults[comp];
      }
    }
  });
}

// Builds a second vector, because the position of a value depends on the tuple size. Going from 3
// to 4 components, component 2 of element 1 moves from position 5 to 6, and position 7 gets the
// default of component 3.
void GA_ATINumeric::changeTupleSize(int tuple_size) {
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    auto& values = values_of<Codec>(myData);
    const size_t old_k = static_cast<size_t>(myTupleSize);
    const size_t new_k = static_cast<size_t>(tuple_size);
    // An attribute of no components (GA_Detail::addLoadedAttribute) has one element per offset.
    const size_t elements =
        old_k == 0 ? static_cast<size_t>(getIndexMap().offsetSize()) : values.size() / old_k;
    const auto defaults = encoded_defaults<Codec>(myDefaults, tuple_size);
    std::vector<typename Codec::Stored> resized(
        value_count(static_cast<GA_Offset>(elements), tuple_size));
    for (size_t e = 0; e < elements; ++e) {
      for (size_t comp = 0; comp < new_k; ++comp) {
        resized[e * new_k + comp] = comp < old_k ? values[e * old_k + comp] : defaults[comp];
      }
    }
    values.swap(resized);
  });
  // Changed last: the code above needs the old size to find the values, and an exception there
  // leaves both size and values as they were.
  myTupleSize = tuple_size;
}

bool GA_ATINumeric::setStorage(GA_Storage storage) {
  const GA_StorageClass new_class = GAgetStorageClass(storage);
  if (new_class != GA_STORECLASS_INT && new_class != GA_STORECLASS_REAL) {
    return false;
  }
  if (storage == myStorage) {
    return true;
  }
  // Bool counts as an integer here. Integers travel through int64 and reals through fpreal64, so a
  // large int64 is not rounded by a double on its way to another storage.
  const bool integer_source = getStorageClass() == GA_STORECLASS_INT;
  Data converted = with_codec(myStorage, [&](auto old_codec) {
    typedef decltype(old_codec) OldCodec;
    const auto& old_values = values_of<OldCodec>(myData);
    return with_codec(storage, [&](auto new_codec) {
      typedef decltype(new_codec) NewCodec;
      // Values are converted even if both storages share a vector type: a uint8 of 7 has to become
      // 1 as bool.
      std::vector<typename NewCodec::Stored> values(old_values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        values[i] = integer_source
                        ? NewCodec::encode(OldCodec::template decode<int64>(old_values[i]))
                        : NewCodec::encode(OldCodec::template decode<fpreal64>(old_values[i]));
      }
      return Data(std::move(values));
    });
  });
  // Data and myStorage must change together, or values_of would ask for the wrong vector.
  // myDefaults stays as given and is encoded for the new storage when next needed.
  myData = std::move(converted);
  myStorage = storage;
  return true;
}

bool GA_ATINumeric::setTupleSize(int tuple_size) {
  // P keeps at least three components, other attributes at least one.
  const int least = getDetail().getP() == this ? 3 : 1;
  if (tuple_size < least) {
    return false;
  }
  if (tuple_size != myTupleSize) {
    changeTupleSize(tuple_size);
  }
  return true;
}

template <typename T>
T GA_ATINumeric::getValue(GA_Offset offset, int comp) const {
  // The vector access below has no bounds check of its own, so this check must come first. Values
  // are packed by offset and then component: with a tuple size of 3, component 1 of offset 5 is at
  // 5 * 3 + 1 = 16.
  checkElement(offset, comp, "GA_ATINumeric: read");
  const size_t at =
      static_cast<size_t>(offset) * static_cast<size_t>(myTupleSize) + static_cast<size_t>(comp);
  return with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    return Codec::template decode<T>(values_of<Codec>(myData)[at]);
  });
}

template <typename T>
void GA_ATINumeric::setValue(GA_Offset offset, int comp, T value) {
  checkElement(offset, comp, "GA_ATINumeric: write");
  const size_t at =
      static_cast<size_t>(offset) * static_cast<size_t>(myTupleSize) + static_cast<size_t>(comp);
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    values_of<Codec>(myData)[at] = Codec::encode(value);
  });
}

// Writes one component of n consecutive offsets. The stride counts elements of T, not bytes. With
// start 2, comp 1, three components and stride 3, data[0], data[3] and data[6] go to positions 7,
// 10 and 13.
template <typename T>
void GA_ATINumeric::setValues(GA_Offset start, GA_Size n, const T* data, int stride, int comp) {
  checkBlock(start, n, comp, "GA_ATINumeric: block write");
  const size_t k = static_cast<size_t>(myTupleSize);
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    auto& values = values_of<Codec>(myData);
    size_t at = static_cast<size_t>(start) * k + static_cast<size_t>(comp);
    for (GA_Size i = 0; i < n; ++i, at += k) {
      values[at] = Codec::encode(data[i * stride]);
    }
  });
}

template <typename T>
void GA_ATINumeric::setValuesFromIndices(GA_Index start, GA_Size n, const T* data, int stride,
                                         int comp) {
  checkIndexBlock(start, n, comp, "GA_ATINumeric: block write by index");
  // With nothing to write, start need not name an element, and offsetFromIndex could return
  // GA_INVALID_OFFSET for it.
  if (n == 0) {
    return;
  }
  const GA_IndexMap& map = getIndexMap();
  // Compacting can make the map trivial, so it has to come before the test. In a trivial map
  // consecutive indices are consecutive offsets, and one lookup serves the whole block.
  map.compactIndicesIfNeeded();
  if (map.isTrivialMap()) {
    setValues(map.offsetFromIndex(start), n, data, stride, comp);
    return;
  }
  const size_t k = static_cast<size_t>(myTupleSize);
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    auto& values = values_of<Codec>(myData);
    for (GA_Size i = 0; i < n; ++i) {
      // Holes between the offsets make a lookup per index necessary. GA_INVALID_OFFSET would be
      // cast to a meaningless position, so the loop relies on the index check above.
      const size_t offset = static_cast<size_t>(map.offsetFromIndex(start + i));
      values[offset * k + static_cast<size_t>(comp)] = Codec::encode(data[i * stride]);
    }
  });
}

// Writes only data[i * stride], leaving the elements between untouched. For a positive stride and
// n above 0 the buffer needs (n - 1) * stride + 1 elements.
template <typename T>
void GA_ATINumeric::getValues(GA_Offset start, GA_Size n, T* data, int stride, int comp) const {
  checkBlock(start, n, comp, "GA_ATINumeric: block read");
  const size_t k = static_cast<size_t>(myTupleSize);
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    const auto& values = values_of<Codec>(myData);
    size_t at = static_cast<size_t>(start) * k + static_cast<size_t>(comp);
    for (GA_Size i = 0; i < n; ++i, at += k) {
      data[i * stride] = Codec::template decode<T>(values[at]);
    }
  });
}

// The template bodies are in this source file, so other files can link only to the value types
// instantiated here; a new type needs its own line.
#define GA_NUMERIC_INSTANTIATE(T)                                                              \
  template T GA_ATINumeric::getValue<T>(GA_Offset, int) const;                                 \
  template void GA_ATINumeric::setValue<T>(GA_Offset, int, T);                                 \
  template void GA_ATINumeric::setValues<T>(GA_Offset, GA_Size, const T*, int, int);           \
  template void GA_ATINumeric::setValuesFromIndices<T>(GA_Index, GA_Size, const T*, int, int); \
  template void GA_ATINumeric::getValues<T>(GA_Offset, GA_Size, T*, int, int) const;

GA_NUMERIC_INSTANTIATE(int8)
GA_NUMERIC_INSTANTIATE(uint8)
GA_NUMERIC_INSTANTIATE(int16)
GA_NUMERIC_INSTANTIATE(int32)
GA_NUMERIC_INSTANTIATE(int64)
GA_NUMERIC_INSTANTIATE(fpreal32)
GA_NUMERIC_INSTANTIATE(fpreal64)

#undef GA_NUMERIC_INSTANTIATE

template <typename T>
void GA_ATINumeric::setValue3(GA_Offset offset, T x, T y, T z) {
  // Component 2 is the highest one written, so checking it covers 0 and 1 as well.
  checkElement(offset, 2, "GA_ATINumeric: write");
  const size_t at = static_cast<size_t>(offset) * static_cast<size_t>(myTupleSize);
  with_codec(myStorage, [&](auto codec) {
    typedef decltype(codec) Codec;
    typename Codec::Stored* values = values_of<Codec>(myData).data() + at;
    values[0] = Codec::encode(x);
    values[1] = Codec::encode(y);
    values[2] = Codec::encode(z);
  });
}

template void GA_ATINumeric::setValue3<fpreal32>(GA_Offset, fpreal32, fpreal32, fpreal32);
template void GA_ATINumeric::setValue3<fpreal64>(GA_Offset, fpreal64, fpreal64, fpreal64);

int GA_AIFTuple::getTupleSize(const GA_Attribute* attrib) const noexcept {
  const GA_ATINumeric* numeric = GA_ATINumeric::cast(attrib);
  // An attribute that does not cast to numeric gives -1, which stays distinct from a tuple size of
  // 0.
  return numeric ? numeric->getTupleSize() : -1;
}

GA_Storage GA_AIFTuple::getStorage(const GA_Attribute* attrib) const noexcept {
  const GA_ATINumeric* numeric = GA_ATINumeric::cast(attrib);
  return numeric ? numeric->getStorage() : GA_STORE_INVALID;
}

// In set, a comp of -1 writes the value to all components; get has no such case. The lookup then
// uses component 0, as -1 is no position. A false result means that nothing was read or written,
// and get leaves value unchanged. The const_cast is legitimate because set receives the attribute
// as non-const.
#define GA_AIFTUPLE_ACCESS(T)                                                                     \
  bool GA_AIFTuple::get(const GA_Attribute* attrib, GA_Offset offset, T& value, int comp) const { \
    const GA_ATINumeric* numeric = attrib_at<GA_ATINumeric>(attrib, offset, comp);                \
    if (!numeric) {                                                                               \
      return false;                                                                               \
    }                                                                                             \
    value = numeric->getValue<T>(offset, comp);                                                   \
    return true;                                                                                  \
  }                                                                                               \
  bool GA_AIFTuple::set(GA_Attribute* attrib, GA_Offset offset, T value, int comp) const {        \
    const int first = comp == -1 ? 0 : comp;                                                      \
    GA_ATINumeric* numeric =                                                                      \
        const_cast<GA_ATINumeric*>(attrib_at<GA_ATINumeric>(attrib, offset, first));              \
    if (!numeric) {                                                                               \
      return false;                                                                               \
    }                                                                                             \
    const int end = comp == -1 ? numeric->getTupleSize() : comp + 1;                              \
    for (int c = first; c < end; ++c) {                                                           \
      numeric->setValue<T>(offset, c, value);                                                     \
    }                                                                                             \
    return true;                                                                                  \
  }

GA_AIFTUPLE_ACCESS(int32)
GA_AIFTUPLE_ACCESS(int64)
GA_AIFTUPLE_ACCESS(fpreal32)
GA_AIFTUPLE_ACCESS(fpreal64)

#undef GA_AIFTUPLE_ACCESS
