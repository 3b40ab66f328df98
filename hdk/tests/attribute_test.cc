/*
 * Tests numeric and string attributes through typed handles, tuple interfaces and the detail that
 * owns them. Most tests build a small detail, write through one path and read back through
 * another, so that conversion, layout and defaults show up as exact values. Two fixtures share a
 * ready detail: one with numeric tuples, one with a two-component string attribute. Offsets and
 * indices differ once a point is destroyed, and several tests depend on that difference. Failure
 * cases also check that a refused write changed nothing.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_AIFTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Handle.h"
#include "GU/GU_Detail.h"

// Every member of every handle type compiles.
template class GA_ROHandleT<int8>;
template class GA_RWHandleT<int8>;
template class GA_RWHandleT<uint8>;
template class GA_RWHandleT<int16>;
template class GA_RWHandleT<int32>;
template class GA_RWHandleT<int64>;
template class GA_RWHandleT<fpreal32>;
template class GA_RWHandleT<fpreal64>;
template class GA_ROHandleT<UT_Vector3F>;
template class GA_RWHandleT<UT_Vector3F>;
template class GA_RWHandleT<UT_Vector3D>;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A null result is recorded as a failure but still returned, so the caller carries on with it.
GA_Attribute* add_point_attrib(GU_Detail& gdp, GA_Storage storage, const char* name,
                               int tuple_size = 1, const GA_Defaults& defaults = GA_Defaults(0.0)) {
  GA_Attribute* attrib = gdp.addTuple(storage, GA_ATTRIB_POINT, name, tuple_size, defaults);
  EXPECT_NE(attrib, nullptr);
  return attrib;
}

// One case: the value written as a double to an attribute of this storage, and the double expected
// back.
struct Conversion {
  GA_Storage storage;
  double written;
  double read;  // read back as fpreal64
};

// GoogleTest finds this by argument lookup and uses it to name the case in failure messages.
void PrintTo(const Conversion& c, std::ostream* os) {
  *os << GAstorage(c.storage) << " <- " << c.written;
}

class ConversionTest : public ::testing::TestWithParam<Conversion> {};

// Both write and read go through a double handle, so any difference between the two values comes
// from the storage.
TEST_P(ConversionTest, WriteAsRealReadAsReal) {
  const Conversion& c = GetParam();
  GU_Detail gdp;
  gdp.appendPointBlock(1);
  GA_RWHandleD handle(add_point_attrib(gdp, c.storage, "value"));
  ASSERT_TRUE(handle.isValid());
  handle.set(0, c.written);
  const double read = handle.get(0);
  // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
  if (std::isnan(c.read)) {
    EXPECT_TRUE(std::isnan(read)) << read;
  } else {
    EXPECT_EQ(read, c.read);
  }
}

// Many cases sit on a rounding edge. For half precision, 65520 is midway between 65504 and 65536
// and goes to infinity, while 65519 still rounds down; 0x1p-25 is midway between 0 and the
// smallest value 0x1p-24 and goes to 0. Adding 0x1p102 to FLT_MAX is a quarter of a float step, so
// it rounds back to FLT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Storages, ConversionTest,
    ::testing::Values(
        // Reals into integers truncate toward zero, saturate, and NaN gives 0.
        Conversion{GA_STORE_INT32, 2.9, 2}, Conversion{GA_STORE_INT32, -2.9, -2},
        Conversion{GA_STORE_INT32, kNaN, 0}, Conversion{GA_STORE_INT32, 1e300, INT32_MAX},
        Conversion{GA_STORE_INT32, -kInf, INT32_MIN},
        Conversion{GA_STORE_INT32, 2147483647.9, INT32_MAX}, Conversion{GA_STORE_INT8, 300.0, 127},
        Conversion{GA_STORE_INT8, -128.9, -128}, Conversion{GA_STORE_UINT8, -5.0, 0},
        Conversion{GA_STORE_UINT8, 255.7, 255}, Conversion{GA_STORE_INT16, -40000.0, -32768},
        Conversion{GA_STORE_INT64, -1e30, -0x1p63}, Conversion{GA_STORE_INT64, kNaN, 0},
        // Bool: anything but 0 and NaN is 1.
        Conversion{GA_STORE_BOOL, 0.5, 1}, Conversion{GA_STORE_BOOL, -3.0, 1},
        Conversion{GA_STORE_BOOL, 0.0, 0}, Conversion{GA_STORE_BOOL, kNaN, 0},
        // Half and single precision round to nearest and overflow to infinity.
        Conversion{GA_STORE_REAL16, 1.0 / 3.0, 0.333251953125},
        Conversion{GA_STORE_REAL16, 65519.0, 65504.0}, Conversion{GA_STORE_REAL16, 65520.0, kInf},
        Conversion{GA_STORE_REAL16, -1e6, -kInf}, Conversion{GA_STORE_REAL16, 0x1p-24, 0x1p-24},
        Conversion{GA_STORE_REAL16, 0x1p-25, 0.0}, Conversion{GA_STORE_REAL16, kNaN, kNaN},
        Conversion{GA_STORE_REAL32, 0.1, static_cast<double>(0.1f)},
        Conversion{GA_STORE_REAL32, 1e39, kInf}, Conversion{GA_STORE_REAL32, -1e39, -kInf},
        Conversion{GA_STORE_REAL32, static_cast<double>(FLT_MAX) + 0x1p102, FLT_MAX},
        Conversion{GA_STORE_REAL64, 0.1, 0.1}));

// Integer writes must clamp rather than wrap: 5000000000 cut to 32 bits would read 705032704.
TEST(Conversion, IntegersSaturateIntoNarrowerStorages) {
  GU_Detail gdp;
  gdp.appendPointBlock(1);
  GA_RWHandleID wide(add_point_attrib(gdp, GA_STORE_INT32, "i32"));
  wide.set(0, int64(5000000000));
  EXPECT_EQ(wide.get(0), INT32_MAX);
  wide.set(0, int64(-5000000000));
  EXPECT_EQ(wide.get(0), INT32_MIN);

  GA_RWHandleI into_u8(add_point_attrib(gdp, GA_STORE_UINT8, "u8"));
  // Wrapping would give 255 here, and 232 for the 1000 below.
  into_u8.set(0, -1);
  EXPECT_EQ(into_u8.get(0), 0);
  into_u8.set(0, 1000);
  EXPECT_EQ(into_u8.get(0), 255);

  // A narrow handle on a wide storage must keep the sign, so -7 is read back through an int64
  // handle.
  GA_RWHandleT<int8> into_i64(add_point_attrib(gdp, GA_STORE_INT64, "i64"));
  into_i64.set(0, int8(-7));
  EXPECT_EQ(GA_ROHandleID(gdp.findPointAttribute("i64")).get(0), -7);

  GA_RWHandleID exact(add_point_attrib(gdp, GA_STORE_INT64, "big"));
  exact.set(0, INT64_MIN);
  EXPECT_EQ(exact.get(0), INT64_MIN);
  // A second handle of another type is bound to the same attribute. 1e30 is beyond int64 and
  // saturates; the result is read through the int64 handle because a double cannot hold INT64_MAX
  // exactly.
  GA_RWHandleF as_float(gdp.findPointAttribute("big"));
  as_float.set(0, 1e30f);
  EXPECT_EQ(exact.get(0), INT64_MAX);
}

TEST(Position, SinglePrecisionByDefault) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPoint();
  EXPECT_EQ(GA_ATINumeric::cast(gdp.getP())->getStorage(), GA_STORE_REAL32);
  EXPECT_EQ(gdp.getP()->getTupleSize(), 3);
  gdp.setPos3(pt, UT_Vector3D(0.1, 0.2, 0.3));
  // Writing the double 0.1 into real32 rounds it, so reading as double gives the widened float and
  // not 0.1.
  EXPECT_EQ(gdp.getPos3D(pt).x(), static_cast<double>(0.1f));
}

TEST(Position, DoublePrecisionStoresTheWidenedSinglePrecisionValue) {
  GU_Detail gdp;
  // The storage is changed before points exist; StorageCanChangeAfterwards covers the change with
  // a value in place.
  ASSERT_TRUE(GA_ATINumeric::cast(gdp.getP())->setStorage(GA_STORE_REAL64));
  const GA_Offset pt = gdp.appendPointBlock(2);
  EXPECT_EQ(GA_ATINumeric::cast(gdp.getP())->getStorage(), GA_STORE_REAL64);
  gdp.setPos3(pt, UT_Vector3F(0.1f, -2.5f, 3.0f));
  // The written value was the float 0.1f, and wider storage does not bring back the digits it
  // lacks.
  EXPECT_EQ(gdp.getPos3D(pt).x(), 0.10000000149011612);
  EXPECT_EQ(gdp.getPos3D(pt).y(), -2.5);

  GA_RWHandleV3 handle(gdp.getP());
  ASSERT_TRUE(handle.isValid());
  handle.set(pt + 1, UT_Vector3F(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(gdp.getPos3D(pt + 1).z(), static_cast<double>(0.3f));
  // Written as doubles, 0.3 is kept in full, and getPos3 rounds to single precision on reading.
  gdp.setPos3(pt + 1, UT_Vector3D(0.1, 0.2, 0.3));
  EXPECT_EQ(gdp.getPos3D(pt + 1).z(), 0.3);
  EXPECT_EQ(gdp.getPos3(pt + 1), UT_Vector3F(0.1f, 0.2f, 0.3f));
}

TEST(Position, VectorHandleBlockWrites) {
  GU_Detail gdp;
  gdp.appendPointBlock(3);
  // Leaves live points at offsets 0 and 2, so index 1 now means offset 2.
  ASSERT_TRUE(gdp.destroyPointOffset(1));
  const UT_Vector3D positions[] = {{1, 2, 3}, {4, 5, 6}};
  GA_RWHandleV3D handle(gdp.getP());
  handle.setBlockFromIndices(0, 2, positions);
  EXPECT_EQ(gdp.getPos3(2), UT_Vector3F(4, 5, 6));
  // setBlock counts offsets, not indices, so it reaches offset 1 even though that point is
  // destroyed.
  handle.setBlock(1, 1, positions + 1);
  EXPECT_EQ(GA_ROHandleV3(gdp.getP()).get(1), UT_Vector3F(4, 5, 6));
  // A three-component vector starting at component 1 would run past the three components of P.
  EXPECT_THROW(handle.setBlock(0, 1, positions, 1, 1), std::out_of_range);
  // Two points from index 1 would need an index 2, and two live points remain.
  EXPECT_THROW(handle.setBlockFromIndices(1, 2, positions), std::out_of_range);
  UT_Vector3F read[2];
  GA_ROHandleV3(gdp.getP()).getBlock(0, 2, read);
  EXPECT_EQ(read[0], UT_Vector3F(1, 2, 3));
  // Every stride-th vector of the caller's array, into single-precision P.
  const UT_Vector3F spread[] = {{7, 8, 9}, {0, 0, 0}, {10, 11, 12}};
  // With stride 2 the values come from array elements 0 and 2 and land at offsets 1 and 2; the
  // zero vector between them is skipped.
  GA_RWHandleV3(gdp.getP()).setBlock(1, 2, spread, 2);
  EXPECT_EQ(gdp.getPos3(1), UT_Vector3F(7, 8, 9));
  EXPECT_EQ(gdp.getPos3(2), UT_Vector3F(10, 11, 12));
  EXPECT_EQ(gdp.getPos3(0), UT_Vector3F(1, 2, 3));
}

TEST(Position, StorageCanChangeAfterwards) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPoint();
  gdp.setPos3(pt, UT_Vector3F(0.1f, 0.0f, 0.0f));
  ASSERT_TRUE(GA_ATINumeric::cast(gdp.getP())->setStorage(GA_STORE_REAL64));
  // The value had already been rounded to float, and the wider storage keeps exactly that.
  EXPECT_EQ(gdp.getPos3D(pt).x(), static_cast<double>(0.1f));
  // A numeric attribute refuses string storage, and P refuses to have other than three components
  // here.
  EXPECT_FALSE(GA_ATINumeric::cast(gdp.getP())->setStorage(GA_STORE_STRING));
  EXPECT_FALSE(GA_ATINumeric::cast(gdp.getP())->setTupleSize(2));
}

// Four points with an int32 tuple of three and a real32 scalar.
class HandleWrites : public ::testing::Test {
 protected:
  // The default of -1 makes components that a test did not write stand out from a written 0.
  void SetUp() override {
    gdp.appendPointBlock(4);
    triple = GA_RWHandleI(add_point_attrib(gdp, GA_STORE_INT32, "triple", 3, GA_Defaults(-1)));
    scalar = GA_RWHandleF(add_point_attrib(gdp, GA_STORE_REAL32, "scalar"));
  }
  std::vector<int32> components(GA_Offset off) const {
    return {triple.get(off, 0), triple.get(off, 1), triple.get(off, 2)};
  }

  GU_Detail gdp;
  GA_RWHandleI triple;
  GA_RWHandleF scalar;
};

// With three arguments the middle one is the component; with two, component 0 is written.
TEST_F(HandleWrites, PerComponentWrites) {
  triple.set(2, 1, 42);
  EXPECT_EQ(components(2), (std::vector<int32>{-1, 42, -1}));
  triple.set(3, 5);
  EXPECT_EQ(components(3), (std::vector<int32>{5, -1, -1}));
}

// Each pass starts at values + j and steps by 3, so component 1 of offset 2 comes from values[1 +
// 2 * 3], which is 21.
TEST_F(HandleWrites, InterleavedBlockWritesOneComponentAtATime) {
  const std::vector<int32> values = {0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32};
  for (int j = 0; j < 3; ++j) {
    triple.setBlock(0, 4, values.data() + j, 3, j);
  }
  for (GA_Offset off = 0; off < 4; ++off) {
    EXPECT_EQ(components(off),
              (std::vector<int32>{int32(10 * off), int32(10 * off + 1), int32(10 * off + 2)}));
  }
}

// The arguments after the values are stride and component: values[0] and values[2], 7 and 9, go to
// component 2 of offsets 1 and 2. The neighbours must keep -1.
TEST_F(HandleWrites, BlockReadsValueIAtIStrideAndStoresItInTheComponent) {
  const std::vector<int32> values = {7, 8, 9, 10};
  triple.setBlock(1, 2, values.data(), 2, 2);
  EXPECT_EQ(components(1), (std::vector<int32>{-1, -1, 7}));
  EXPECT_EQ(components(2), (std::vector<int32>{-1, -1, 9}));
  EXPECT_EQ(components(0), (std::vector<int32>{-1, -1, -1}));
  EXPECT_EQ(components(3), (std::vector<int32>{-1, -1, -1}));
}

// A double handle on int32 storage truncates toward zero in blocks as in single writes, and NaN
// becomes 0.
TEST_F(HandleWrites, BlockWritesConvertToTheStorage) {
  const double values[] = {1.9, -1.9, 2.5, kNaN};
  GA_RWHandleD as_double(triple.getAttribute());
  as_double.setBlock(0, 4, values);
  EXPECT_EQ(triple.get(0), 1);
  EXPECT_EQ(triple.get(1), -1);
  EXPECT_EQ(triple.get(3), 0);
  std::vector<double> read(4);
  as_double.getBlock(0, 4, read.data());
  EXPECT_EQ(read, (std::vector<double>{1, -1, 2, 0}));
}

TEST_F(HandleWrites, BlockWritesByIndexSkipTheGaps) {
  // Indices 0, 1 and 2 now stand for offsets 0, 2 and 3.
  ASSERT_TRUE(gdp.destroyPointOffset(1));
  const float values[] = {5.0f, 6.0f, 7.0f};
  scalar.setBlockFromIndices(0, 3, values);
  EXPECT_EQ(scalar.get(0), 5.0f);
  EXPECT_EQ(scalar.get(1), 0.0f);
  // Offset 1 is skipped and keeps its default, so the second value lands at offset 2.
  EXPECT_EQ(scalar.get(2), 6.0f);
  EXPECT_EQ(scalar.get(3), 7.0f);
  EXPECT_THROW(scalar.setBlockFromIndices(1, 3, values), std::out_of_range);
  // Had the refused block been written in part, offset 2 would now hold 5.
  EXPECT_EQ(scalar.get(2), 6.0f);
}

// A range or component outside the attribute gives out_of_range, a negative count
// invalid_argument. The loop afterwards finds all twelve components still at -1.
TEST_F(HandleWrites, WritesOutsideTheAttributeThrowAndWriteNothing) {
  const int32 values[] = {1, 2, 3, 4, 5};
  EXPECT_THROW(triple.setBlock(0, 5, values), std::out_of_range);
  EXPECT_THROW(triple.setBlock(2, 1, values, 1, 3), std::out_of_range);
  EXPECT_THROW(triple.setBlock(-1, 2, values), std::out_of_range);
  EXPECT_THROW(triple.setBlock(0, -1, values), std::invalid_argument);
  EXPECT_THROW(triple.set(4, 0, 1), std::out_of_range);
  EXPECT_THROW(triple.set(0, 3, 1), std::out_of_range);
  EXPECT_THROW(triple.get(0, -1), std::out_of_range);
  for (GA_Offset off = 0; off < 4; ++off) {
    EXPECT_EQ(components(off), (std::vector<int32>{-1, -1, -1}));
  }
  // An empty block is valid and must not throw.
  triple.setBlock(0, 0, values);
}

// Points appended after the attribute was made get its default in each component, not zeros.
TEST_F(HandleWrites, NewElementsTakeTheDefaults) {
  const GA_Offset pt = gdp.appendPointBlock(2);
  EXPECT_EQ(components(pt + 1), (std::vector<int32>{-1, -1, -1}));
  EXPECT_EQ(scalar.get(pt), 0.0f);
}

// A handle that cannot bind is left invalid instead of throwing; a string attribute or too few
// components has this effect.
TEST(Handle, BindsOnlyToNumericAttributesWithEnoughComponents) {
  GU_Detail gdp;
  gdp.appendPoint();
  GA_Attribute* name = gdp.addStringTuple(GA_ATTRIB_POINT, "name", 1);
  GA_Attribute* pair = add_point_attrib(gdp, GA_STORE_REAL32, "pair", 2);
  EXPECT_FALSE(GA_RWHandleF(name).isValid());
  EXPECT_FALSE(GA_RWHandleV3(pair).isValid());
  // The second argument is the least tuple size wanted, so a pair binds for 2 but not for 3.
  EXPECT_FALSE(GA_RWHandleF(pair, 3).isValid());
  EXPECT_TRUE(GA_RWHandleF(pair, 2).isValid());
  EXPECT_TRUE(GA_ROHandleF(&gdp, GA_ATTRIB_POINT, "pair").isValid());
  EXPECT_FALSE(GA_ROHandleF(&gdp, GA_ATTRIB_POINT, "missing").isValid());
  GA_RWHandleF unbound;
  // Using an unbound handle throws, while asking it for its tuple size gives 0. Since out_of_range
  // derives from logic_error, this check would accept either.
  EXPECT_THROW(unbound.set(0, 1.0f), std::logic_error);
  EXPECT_THROW(unbound.get(0), std::logic_error);
  EXPECT_EQ(unbound.getTupleSize(), 0);
}

TEST(Defaults, PerComponentWithTheLastRepeatedAndIntegersExact) {
  GU_Detail gdp;
  gdp.appendPointBlock(1);
  const fpreal64 reals[] = {1.5, 2.5};
  // Two defaults for three components give 1.5, 2.5, 2.5.
  GA_ROHandleD real(add_point_attrib(gdp, GA_STORE_REAL64, "r", 3, GA_Defaults(reals, 2)));
  EXPECT_EQ(real.get(0, 0), 1.5);
  EXPECT_EQ(real.get(0, 2), 2.5);
  // 2^60 + 1 needs 61 significant bits and a double has 53, so the test fails if integer defaults
  // pass through a double.
  const int64 big = (int64(1) << 60) + 1;
  GA_ROHandleID integer(add_point_attrib(gdp, GA_STORE_INT64, "i", 1, GA_Defaults(big)));
  EXPECT_EQ(integer.get(0), big);
  GA_ROHandleI truncated(add_point_attrib(gdp, GA_STORE_INT32, "t", 1, GA_Defaults(-2.7)));
  EXPECT_EQ(truncated.get(0), -2);
}

class EveryStorage : public ::testing::TestWithParam<GA_Storage> {};

// The same name is used on all four element classes, so they must not clash; vertices and
// primitives have no elements here.
TEST_P(EveryStorage, CanBeCreatedOnEveryElementClass) {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  for (GA_AttributeOwner owner :
       {GA_ATTRIB_POINT, GA_ATTRIB_VERTEX, GA_ATTRIB_PRIMITIVE, GA_ATTRIB_DETAIL}) {
    GA_Attribute* attrib = gdp.addTuple(GetParam(), owner, "a", 2);
    ASSERT_NE(attrib, nullptr) << owner;
    EXPECT_EQ(attrib->getOwner(), owner);
    const GA_AIFTuple* tuple = attrib->getAIFTuple();
    if (GetParam() == GA_STORE_STRING) {
      EXPECT_TRUE(GA_ATIString::isType(attrib));
      EXPECT_EQ(tuple, nullptr);
      ASSERT_NE(attrib->getAIFSharedStringTuple(), nullptr);
      // No numeric tuple interface: the attribute's own tuple size is 1, the strings per element
      // come from the string interface.
      EXPECT_EQ(attrib->getTupleSize(), 1);
      EXPECT_EQ(attrib->getAIFSharedStringTuple()->getTupleSize(attrib), 2);
    } else {
      EXPECT_EQ(attrib->getTupleSize(), 2);
      EXPECT_TRUE(GA_ATINumeric::isType(attrib));
      EXPECT_FALSE(GA_ATIString::isType(attrib));
      ASSERT_NE(tuple, nullptr);
      EXPECT_EQ(tuple->getStorage(attrib), GetParam());
      EXPECT_EQ(attrib->getAIFStringTuple(), nullptr);
    }
  }
  // The detail class has its own dictionary, which holds just the one attribute made for it.
  EXPECT_EQ(gdp.attribs().entries(), 1);
}

// The lambda names each case after its storage instead of a number.
INSTANTIATE_TEST_SUITE_P(Storages, EveryStorage,
                         ::testing::Values(GA_STORE_BOOL, GA_STORE_UINT8, GA_STORE_INT8,
                                           GA_STORE_INT16, GA_STORE_INT32, GA_STORE_INT64,
                                           GA_STORE_REAL16, GA_STORE_REAL32, GA_STORE_REAL64,
                                           GA_STORE_STRING),
                         [](const auto& info) { return std::string(GAstorage(info.param)); });

// -3.7 is truncated to -3 on writing into int8, so all four read widths must agree on -3.
TEST(TupleInterface, ReadsAndWritesOneComponentInFourWidths) {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  GA_Attribute* attrib = add_point_attrib(gdp, GA_STORE_INT8, "small", 2);
  const GA_AIFTuple* tuple = attrib->getAIFTuple();
  EXPECT_TRUE(tuple->set(attrib, 1, fpreal64(-3.7), 1));
  int32 i32 = 0;
  int64 i64 = 0;
  fpreal32 f32 = 0;
  fpreal64 f64 = 0;
  EXPECT_TRUE(tuple->get(attrib, 1, i32, 1));
  EXPECT_TRUE(tuple->get(attrib, 1, i64, 1));
  EXPECT_TRUE(tuple->get(attrib, 1, f32, 1));
  EXPECT_TRUE(tuple->get(attrib, 1, f64, 1));
  EXPECT_EQ(i32, -3);
  EXPECT_EQ(i64, -3);
  EXPECT_EQ(f32, -3.0f);
  EXPECT_EQ(f64, -3.0);
  // Unlike the handles, this interface answers false for a bad offset or component and does not
  // throw.
  EXPECT_FALSE(tuple->get(attrib, 2, i32, 0));
  EXPECT_FALSE(tuple->get(attrib, 0, i32, 2));
  EXPECT_FALSE(tuple->set(attrib, -1, i32, 0));
  // The interface takes the attribute as an argument, so it may be given one of another kind and
  // must refuse it.
  EXPECT_FALSE(tuple->get(gdp.addStringTuple(GA_ATTRIB_POINT, "s", 1), 0, i32, 0));
  EXPECT_EQ(tuple->getTupleSize(attrib), 2);
}

// -2.75 becomes -2 in int16, and going on to real64 keeps -2.0 because the fraction is gone. The
// added third component takes the default 9.
TEST(NumericAttribute, StorageAndTupleSizeChangesKeepTheValues) {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  GA_ATINumeric* attrib =
      GA_ATINumeric::cast(add_point_attrib(gdp, GA_STORE_REAL32, "v", 2, GA_Defaults(9.0)));
  GA_RWHandleF(attrib).set(1, 1, -2.75f);
  ASSERT_TRUE(attrib->setStorage(GA_STORE_INT16));
  EXPECT_EQ(GA_ROHandleI(attrib).get(1, 1), -2);
  ASSERT_TRUE(attrib->setStorage(GA_STORE_REAL64));
  ASSERT_TRUE(attrib->setTupleSize(3));
  EXPECT_EQ(GA_ROHandleD(attrib).get(1, 1), -2.0);
  EXPECT_EQ(GA_ROHandleD(attrib).get(1, 2), 9.0);
  ASSERT_TRUE(attrib->setTupleSize(1));
  EXPECT_EQ(GA_ROHandleD(attrib).get(0, 0), 9.0);
  // A tuple size of 0 is refused.
  EXPECT_FALSE(attrib->setTupleSize(0));
}

// Three points with a string attribute of two components.
class StringAttribute : public ::testing::Test {
 protected:
  void SetUp() override {
    gdp.appendPointBlock(3);
    attrib = GA_ATIString::cast(gdp.addStringTuple(GA_ATTRIB_POINT, "name", 2));
    ASSERT_NE(attrib, nullptr);
  }

  GU_Detail gdp;
  GA_ATIString* attrib = nullptr;
};

// Handles are given in order of first use: "b" gets 0, "a" gets 1, and the second "b" shares 0. A
// component without a text reads as null with index -1.
TEST_F(StringAttribute, TheTableHoldsEachTextOnce) {
  attrib->setString(0, "b", 0);
  attrib->setString(1, "a", 1);
  attrib->setString(2, "b", 1);
  EXPECT_EQ(attrib->getTableEntries(), 2);
  EXPECT_EQ(attrib->getStringIndex(0, 0), 0);
  EXPECT_EQ(attrib->getStringIndex(1, 1), 1);
  EXPECT_EQ(attrib->getStringIndex(2, 1), 0);
  EXPECT_STREQ(attrib->getString(2, 1), "b");
  EXPECT_EQ(attrib->getString(0, 1), nullptr);
  EXPECT_EQ(attrib->getStringIndex(0, 1), -1);
}

// As in the host, the table counts the uses of each text: one that no component uses leaves it,
// its handle is given to a later text, and the table's iterator skips handles without a text.
TEST_F(StringAttribute, ATextThatNoElementUsesLeavesTheTable) {
  // "gone" starts with two users. Clearing one leaves it in the table, and overwriting the other
  // drops its count to 0.
  attrib->setString(0, "gone", 0);
  attrib->setString(1, "kept", 0);
  attrib->setString(2, "gone", 1);
  attrib->setString(0, "", 0);
  EXPECT_EQ(attrib->getStringIndex(0, 0), -1);
  EXPECT_STREQ(attrib->getTableString(0), "gone");
  attrib->setString(2, "kept", 1);
  EXPECT_EQ(attrib->getTableString(0), nullptr);
  EXPECT_EQ(attrib->getTableEntries(), 2);  // an upper bound of the handles
  const GA_AIFSharedStringTuple* shared = attrib->getAIFSharedStringTuple();
  std::vector<std::pair<GA_StringIndexType, std::string>> table;
  for (auto it = shared->begin(attrib); !it.atEnd(); ++it) {
    table.emplace_back(it.getHandle(), it.getString());
  }
  // Handle 0 is still below the entry count but has no text, so the iterator begins at 1.
  EXPECT_EQ(table, (std::vector<std::pair<GA_StringIndexType, std::string>>{{1, "kept"}}));
  // The freed handle goes to the next new text.
  attrib->setString(0, "new", 1);
  EXPECT_EQ(attrib->getStringIndex(0, 1), 0);
  EXPECT_STREQ(attrib->getString(0, 1), "new");
  EXPECT_STREQ(attrib->getString(1, 0), "kept");
}

// Works through the interface instead of the attribute, where a bad offset gives false or -1
// instead of an exception.
TEST_F(StringAttribute, SharedStringInterfaceVisitsTheTableInHandleOrder) {
  const GA_AIFSharedStringTuple* shared = attrib->getAIFSharedStringTuple();
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(shared->setString(attrib, 2, "first", 0));
  EXPECT_TRUE(shared->setString(attrib, 0, "second", 1));
  EXPECT_FALSE(shared->setString(attrib, 3, "outside", 0));
  EXPECT_EQ(shared->getTableEntries(attrib), 2);
  std::vector<std::pair<GA_StringIndexType, std::string>> table;
  for (auto it = shared->begin(attrib); !it.atEnd(); ++it) {
    table.emplace_back(it.getHandle(), it.getString());
  }
  auto at_end = shared->begin(attrib);
  EXPECT_FALSE(at_end == shared->end());
  // Two texts mean two steps from the beginning to the end.
  ++at_end;
  ++at_end;
  EXPECT_TRUE(at_end == shared->end());
  EXPECT_EQ(table,
            (std::vector<std::pair<GA_StringIndexType, std::string>>{{0, "first"}, {1, "second"}}));
  EXPECT_EQ(shared->getHandle(attrib, 0, 1), 1);
  EXPECT_EQ(shared->getHandle(attrib, 0, 0), -1);
  EXPECT_EQ(shared->getHandle(attrib, 9, 0), -1);
  EXPECT_STREQ(shared->getString(attrib, 2, 0), "first");
  // P is not a string attribute, so its iteration is over at once.
  EXPECT_TRUE(shared->begin(gdp.getP()).atEnd());
}

// The table must stay empty: a refused write may not leave its text behind as an unused entry.
TEST_F(StringAttribute, OutsideTheAttributeThrows) {
  EXPECT_THROW(attrib->setString(3, "x", 0), std::out_of_range);
  EXPECT_THROW(attrib->setString(0, "x", 2), std::out_of_range);
  EXPECT_EQ(attrib->getTableEntries(), 0);
}

// Growing the attribute fills the new components with -1 and must leave existing handles in place.
TEST_F(StringAttribute, NewElementsHaveNoString) {
  attrib->setString(2, "x", 1);
  const GA_Offset pt = gdp.appendPoint();
  EXPECT_EQ(attrib->getStringIndex(pt, 1), -1);
  EXPECT_STREQ(attrib->getString(2, 1), "x");
}

// Gathers names in the order the dictionary yields them, which is why most callers sort the
// result.
std::vector<std::string> names_of(const GA_AttributeDict& dict, GA_AttributeScope scope) {
  std::vector<std::string> names;
  for (auto it = dict.begin(scope); !it.atEnd(); ++it) {
    names.push_back(it.name().toStdString());
  }
  return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Each list of public or all names includes "P", which the detail has from the start.
TEST(AttributeDict, IteratesOneScope) {
  GU_Detail gdp;
  gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, GA_SCOPE_PRIVATE, "hidden", 1);
  gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "b", 1);
  gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "a", 1);
  EXPECT_EQ(sorted(names_of(gdp.pointAttribs(), GA_SCOPE_PUBLIC)),
            (std::vector<std::string>{"P", "a", "b"}));
  EXPECT_EQ(names_of(gdp.pointAttribs(), GA_SCOPE_PRIVATE), std::vector<std::string>{"hidden"});
  // The short lookup does not find a private attribute; the scope has to be given.
  EXPECT_EQ(gdp.findPointAttribute("hidden"), nullptr);
  EXPECT_NE(gdp.findAttribute(GA_ATTRIB_POINT, GA_SCOPE_PRIVATE, "hidden"), nullptr);
  // The default scope, as in the host, is GA_SCOPE_INVALID: every scope.
  EXPECT_EQ(sorted(names_of(gdp.pointAttribs(), GA_SCOPE_INVALID)),
            (std::vector<std::string>{"P", "a", "b", "hidden"}));
  EXPECT_EQ(sorted(names_of(gdp.pointAttribs(), GA_SCOPE_INVALID)).size(), 4u);
  EXPECT_TRUE(gdp.vertexAttribs().begin(GA_SCOPE_PUBLIC).atEnd());
}

// As the host's hash map, a dictionary is walked in no fixed order: not in creation order, and
// not in one order for every detail.
TEST(AttributeDict, IteratesInNoFixedOrder) {
  // The sorted comparison shows that no name is lost or repeated, and the unsorted ones that the
  // order differs from creation and between two details with equal names.
  std::vector<std::string> created;
  for (int i = 0; i < 12; ++i) {
    created.push_back("a" + std::to_string(i));
  }
  std::vector<std::vector<std::string>> orders;
  for (int d = 0; d < 2; ++d) {
    GU_Detail gdp;
    for (const std::string& name : created) {
      gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_PRIMITIVE, name.c_str(), 1);
    }
    orders.push_back(names_of(gdp.primitiveAttribs(), GA_SCOPE_PUBLIC));
    EXPECT_EQ(sorted(orders.back()), sorted(created));
    EXPECT_NE(orders.back(), created);
  }
  EXPECT_NE(orders[0], orders[1]);
}

// Destroying the same attribute twice answers false the second time, and P cannot be destroyed at
// all.
TEST(AttributeDict, DestroyingAttributes) {
  GU_Detail gdp;
  gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_PRIMITIVE, "a", 1);
  EXPECT_TRUE(gdp.destroyAttribute(GA_ATTRIB_PRIMITIVE, "a"));
  EXPECT_FALSE(gdp.destroyAttribute(GA_ATTRIB_PRIMITIVE, "a"));
  EXPECT_FALSE(gdp.destroyAttribute(GA_ATTRIB_POINT, "P"));
  EXPECT_NE(gdp.getP(), nullptr);
}

}  // namespace
