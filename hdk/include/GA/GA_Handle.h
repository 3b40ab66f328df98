// Attribute handles: GA_ROHandleT<T> reads and GA_RWHandleT<T> reads and writes a numeric
// attribute in the caller's type T, converting to and from the attribute's own storage as
// GA_ATINumeric describes.
//
// T is one of int8, uint8, int16, int32, int64, fpreal32, fpreal64 (one component per call),
// or UT_Vector3F / UT_Vector3D (components comp to comp + 2 per call). A handle binds only to a
// numeric attribute with at least as many components as T has (and as `minsize` asks);
// otherwise it stays unbound (isValid() false). It holds no pointer into the values, so it
// stays usable while the detail grows.
//
// Block writes read value i of the caller's array at data[i * stride], in units of T, for
// i from 0 to n - 1, and store it in component `comp` of element i of the block: the component
// chooses where a value is stored, not where it is read. A caller that writes interleaved
// tuples (K values per element) passes stride K and data + j for component j.
//
// Where the host's behaviour is undefined the handles throw instead: std::logic_error for a
// read or write through an unbound handle, std::out_of_range for an element or component
// outside the attribute (nothing is written then), std::invalid_argument for a negative count.
#pragma once

#include "GA/GA_ATINumeric.h"
#include "GA/GA_Detail.h"
#include "UT/UT_Vector3.h"

template <typename T>
struct GA_HandleTraits {
  typedef T Scalar;
  static constexpr int theTupleSize = 1;
};
template <typename S>
struct GA_HandleTraits<UT_Vector3T<S>> {
  typedef S Scalar;
  static constexpr int theTupleSize = 3;
};

// Throws the handles' std::logic_error.
[[noreturn]] void GAthrowUnboundHandle(const char* what);

template <typename T>
class GA_ROHandleT {
 public:
  typedef typename GA_HandleTraits<T>::Scalar Scalar;
  static constexpr int theTupleSize = GA_HandleTraits<T>::theTupleSize;

  GA_ROHandleT() noexcept = default;
  GA_ROHandleT(const GA_Attribute* attrib, int minsize = 1) noexcept {  // NOLINT: implicit
    bind(attrib, minsize);
  }
  GA_ROHandleT(const GA_Detail* gdp, GA_AttributeOwner owner, const UT_StringRef& name,
               int minsize = 1) noexcept {
    bind(gdp ? gdp->findAttribute(owner, name) : nullptr, minsize);
  }

  void bind(const GA_Attribute* attrib, int minsize = 1) noexcept {
    const GA_ATINumeric* numeric = GA_ATINumeric::cast(attrib);
    const int need = minsize > theTupleSize ? minsize : theTupleSize;
    myAttrib =
        numeric && numeric->getTupleSize() >= need ? const_cast<GA_ATINumeric*>(numeric) : nullptr;
  }
  void clear() noexcept { myAttrib = nullptr; }
  bool isValid() const noexcept { return myAttrib != nullptr; }
  bool isInvalid() const noexcept { return myAttrib == nullptr; }
  const GA_ATINumeric* getAttribute() const noexcept { return myAttrib; }
  // The bound attribute's tuple size, 0 when unbound.
  int getTupleSize() const noexcept { return myAttrib ? myAttrib->getTupleSize() : 0; }

  // The value of component `comp` (for a vector T, components comp to comp + 2).
  T get(GA_Offset off, int comp = 0) const {
    const GA_ATINumeric& a = attrib("GA_ROHandleT::get");
    if constexpr (theTupleSize == 1) {
      return a.template getValue<T>(off, comp);
    } else {
      return T(a.template getValue<Scalar>(off, comp), a.template getValue<Scalar>(off, comp + 1),
               a.template getValue<Scalar>(off, comp + 2));
    }
  }
  T operator()(GA_Offset off) const { return get(off); }

  // data[i * stride] receives the value of element start + i, for i in [0, n).
  void getBlock(GA_Offset start, GA_Size n, T* data, int stride = 1, int comp = 0) const {
    const GA_ATINumeric& a = attrib("GA_ROHandleT::getBlock");
    if constexpr (theTupleSize == 1) {
      a.template getValues<T>(start, n, data, stride, comp);
    } else {
      for (GA_Size i = 0; i < n; ++i) {
        data[i * stride] = get(start + i, comp);
      }
    }
  }

 protected:
  const GA_ATINumeric& attrib(const char* what) const {
    if (!myAttrib) {
      GAthrowUnboundHandle(what);
    }
    return *myAttrib;
  }

  GA_ATINumeric* myAttrib = nullptr;
};

template <typename T>
class GA_RWHandleT : public GA_ROHandleT<T> {
  typedef GA_ROHandleT<T> Base;

 public:
  typedef typename Base::Scalar Scalar;
  using Base::theTupleSize;

  GA_RWHandleT() noexcept = default;
  GA_RWHandleT(GA_Attribute* attrib, int minsize = 1) noexcept  // NOLINT: implicit
      : Base(attrib, minsize) {}
  GA_RWHandleT(GA_Detail* gdp, GA_AttributeOwner owner, const UT_StringRef& name,
               int minsize = 1) noexcept
      : Base(gdp, owner, name, minsize) {}

  void bind(GA_Attribute* attrib, int minsize = 1) noexcept { Base::bind(attrib, minsize); }
  GA_ATINumeric* getAttribute() const noexcept { return this->myAttrib; }

  // Writes component 0 (for a vector T, components 0 to 2).
  void set(GA_Offset off, const T& value) { set(off, 0, value); }
  // Writes component `comp` (for a vector T, components comp to comp + 2).
  void set(GA_Offset off, int comp, const T& value) {
    GA_ATINumeric& a = rw("GA_RWHandleT::set");
    if constexpr (theTupleSize == 1) {
      a.template setValue<T>(off, comp, value);
    } else {
      a.checkElement(off, comp + 2, "GA_RWHandleT::set");
      for (int c = 0; c < 3; ++c) {
        a.template setValue<Scalar>(off, comp + c, value(c));
      }
    }
  }

  // Element start + i gets data[i * stride], for i in [0, n) (see the header comment).
  void setBlock(GA_Offset start, GA_Size n, const T* data, int stride = 1, int comp = 0) {
    GA_ATINumeric& a = rw("GA_RWHandleT::setBlock");
    if constexpr (theTupleSize == 1) {
      a.template setValues<T>(start, n, data, stride, comp);
    } else {
      a.checkBlock(start, n, comp + 2, "GA_RWHandleT::setBlock");
      // Component by component: what set() writes element by element, checked once.
      static_assert(sizeof(T) == 3 * sizeof(Scalar), "a vector is its three components");
      const Scalar* values = reinterpret_cast<const Scalar*>(data);
      for (int c = 0; c < 3; ++c) {
        a.template setValues<Scalar>(start, n, values + c, 3 * stride, comp + c);
      }
    }
  }
  // The element of index start + i gets data[i * stride], for i in [0, n); every index must
  // name an element.
  void setBlockFromIndices(GA_Index start, GA_Size n, const T* data, int stride = 1, int comp = 0) {
    GA_ATINumeric& a = rw("GA_RWHandleT::setBlockFromIndices");
    if constexpr (theTupleSize == 1) {
      a.template setValuesFromIndices<T>(start, n, data, stride, comp);
    } else {
      const GA_IndexMap& map = a.getIndexMap();
      a.checkIndexBlock(start, n, comp + 2, "GA_RWHandleT::setBlockFromIndices");
      for (GA_Size i = 0; i < n; ++i) {
        set(map.offsetFromIndex(start + i), comp, data[i * stride]);
      }
    }
  }

 private:
  GA_ATINumeric& rw(const char* what) const {
    if (!this->myAttrib) {
      GAthrowUnboundHandle(what);
    }
    return *this->myAttrib;
  }
};

typedef GA_ROHandleT<int32> GA_ROHandleI;
typedef GA_ROHandleT<int64> GA_ROHandleID;
typedef GA_ROHandleT<fpreal32> GA_ROHandleF;
typedef GA_ROHandleT<fpreal64> GA_ROHandleD;
typedef GA_ROHandleT<UT_Vector3F> GA_ROHandleV3;
typedef GA_ROHandleT<UT_Vector3D> GA_ROHandleV3D;
typedef GA_RWHandleT<int32> GA_RWHandleI;
typedef GA_RWHandleT<int64> GA_RWHandleID;
typedef GA_RWHandleT<fpreal32> GA_RWHandleF;
typedef GA_RWHandleT<fpreal64> GA_RWHandleD;
typedef GA_RWHandleT<UT_Vector3F> GA_RWHandleV3;
typedef GA_RWHandleT<UT_Vector3D> GA_RWHandleV3D;
