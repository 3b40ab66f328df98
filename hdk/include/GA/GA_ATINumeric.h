// GA_ATINumeric: a numeric attribute, one tuple of components of one GA_Storage per element.
//
// Values reach it through GA_RWHandleT / GA_ROHandleT and GA_AIFTuple, which convert between
// the caller's type and the storage:
// - into an integer storage, a real value is truncated toward zero; a value outside the
//   storage's range becomes the nearest value it has (saturation, also from integers); NaN
//   gives 0; into bool, every value but 0 and NaN gives 1;
// - into real32 or real16, a value is rounded to nearest (ties to even); beyond the largest
//   finite value it becomes infinity, as IEEE rounding gives; NaN stays NaN;
// - into real64, every value of the caller's types is exact.
// No conversion is undefined for any input.
//
// Storage is one contiguous array per attribute (offset-major, the components of an element
// side by side), grown in bulk when the element class grows.
#pragma once

#include <variant>
#include <vector>

#include "GA/GA_Attribute.h"
#include "GA/GA_Defaults.h"

template <typename T>
class GA_ROHandleT;
template <typename T>
class GA_RWHandleT;

class GA_ATINumeric : public GA_Attribute {
 public:
  static bool isType(const GA_Attribute* attrib) noexcept {
    return attrib && &attrib->getType() == theAttributeType;
  }
  // The attribute as a numeric one, or null when it is none.
  static GA_ATINumeric* cast(GA_Attribute* attrib) noexcept {
    return isType(attrib) ? static_cast<GA_ATINumeric*>(attrib) : nullptr;
  }
  static const GA_ATINumeric* cast(const GA_Attribute* attrib) noexcept {
    return isType(attrib) ? static_cast<const GA_ATINumeric*>(attrib) : nullptr;
  }

  GA_Storage getStorage() const noexcept { return myStorage; }
  GA_StorageClass getStorageClass() const noexcept override;
  const GA_Defaults& getDefaults() const noexcept { return myDefaults; }

  // Converts every value to another numeric storage (by the rules above). Returns false, and
  // changes nothing, for a storage that is not numeric.
  bool setStorage(GA_Storage storage);
  // Changes the tuple size, keeping the components that stay; new components take the
  // defaults. Returns false, and changes nothing, for a size below 1 (below 3 for P).
  bool setTupleSize(int tuple_size);

  const GA_AIFTuple* getAIFTuple() const noexcept override;

 protected:
  // The type's identity; as in the host, not for code outside the attribute classes.
  static const GA_AttributeType* const theAttributeType;

 private:
  friend class GA_Detail;
  friend class GA_AIFTuple;
  template <typename T>
  friend class GA_ROHandleT;
  template <typename T>
  friend class GA_RWHandleT;

  GA_ATINumeric(const GA_IndexMap& map, GA_AttributeScope scope, const UT_StringHolder& name,
                GA_Storage storage, int tuple_size, const GA_Defaults& defaults);

  void growTo(GA_Offset offset_size) override;
  void changeTupleSize(int tuple_size) override;

  // Typed access for T in int8, uint8, int16, int32, int64, fpreal32, fpreal64, with the
  // conversions above. Every element and component must lie inside the attribute: otherwise
  // std::out_of_range is thrown and nothing is written.
  template <typename T>
  T getValue(GA_Offset offset, int comp) const;
  template <typename T>
  void setValue(GA_Offset offset, int comp, T value);
  // Components 0, 1 and 2 of one element at once (T in fpreal32, fpreal64), as three setValue
  // calls would write them.
  template <typename T>
  void setValue3(GA_Offset offset, T x, T y, T z);
  // Element start + i, component `comp`, gets data[i * stride], for i in [0, n).
  template <typename T>
  void setValues(GA_Offset start, GA_Size n, const T* data, int stride, int comp);
  // The same by index: the element of index start + i gets data[i * stride].
  template <typename T>
  void setValuesFromIndices(GA_Index start, GA_Size n, const T* data, int stride, int comp);
  // data[i * stride] gets component `comp` of element start + i, for i in [0, n).
  template <typename T>
  void getValues(GA_Offset start, GA_Size n, T* data, int stride, int comp) const;

  // One vector per storage representation: bool and uint8 share uint8, real16 keeps the bits.
  typedef std::variant<std::vector<uint8>, std::vector<int8>, std::vector<int16>,
                       std::vector<int32>, std::vector<int64>, std::vector<uint16>,
                       std::vector<fpreal32>, std::vector<fpreal64>>
      Data;

  GA_Storage myStorage;
  GA_Defaults myDefaults;
  Data myData;
};
