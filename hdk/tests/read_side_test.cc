// The read side of the stand-in: page handles, attributes as a file can bring them in, and
// damaged tetrahedra.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_AIFTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Iterator.h"
#include "GA/GA_PageHandle.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GEO/GEO_PolyCounts.h"
#include "GEO/GEO_PrimPoly.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"

// Every member of every page handle type compiles.
template class GA_ROPageHandleT<int32>;
template class GA_ROPageHandleT<int64>;
template class GA_ROPageHandleT<fpreal32>;
template class GA_ROPageHandleT<fpreal64>;
template class GA_ROPageHandleT<UT_Vector3F>;
template class GA_ROPageHandleT<UT_Vector3D>;

namespace {

// With 1024 offsets to a page, 2049 = 2 * 1024 + 1 lies on page 2 at place 1, and 1023 is the last
// place of page 0. Taking an offset's place away from it gives the first offset of its page, which
// the page loop below relies on.
TEST(Pages, OffsetsSplitIntoPageAndPlace) {
  EXPECT_EQ(GA_PAGE_SIZE, 1024);
  EXPECT_EQ(GAgetPageNum(2049), 2);
  EXPECT_EQ(GAgetPageOff(2049), 1);
  EXPECT_EQ(GAgetPageOff(1023), 1023);
  EXPECT_EQ(2049 - GAgetPageOff(2049), 2048);
}

// 2500 points (three pages, the last one partly used) whose P is (p, -p, 0.1) at offset p.
class PageHandles : public ::testing::TestWithParam<GA_Storage> {
 protected:
  // P gets the storage under test before any point exists, so setPos3 writes straight into that
  // storage and the values lose what it cannot hold: 0.1 becomes 0 in int32 and the nearest float
  // in real32.
  void SetUp() override {
    detail_ = std::make_unique<GU_Detail>();
    ASSERT_TRUE(GA_ATINumeric::cast(detail_->getP())->setStorage(GetParam()));
    detail_->appendPointBlock(kPoints);
    for (GA_Offset p = 0; p < kPoints; ++p) {
      detail_->setPos3(p, UT_Vector3D(static_cast<double>(p), -static_cast<double>(p), 0.1));
    }
  }

  static constexpr GA_Size kPoints = 2500;
  std::unique_ptr<GU_Detail> detail_;
};

// blockAdvance gives runs [start, end) that may span several pages, while a handle serves one page
// at a time, so the inner loop cuts each run at the page borders.
TEST_P(PageHandles, ReadEveryBlockPageByPageAsSinglePrecision) {
  GA_ROPageHandleV3 handle(detail_->getP());
  ASSERT_TRUE(handle.isValid());
  GA_Size read = 0;
  GA_Offset start;
  GA_Offset end;
  for (GA_Iterator it(detail_->getPointRange()); it.blockAdvance(start, end);) {
    // The step leads to the first offset of the next page wherever page stands in its own: for one
    // run from 0 to 2500 it visits 0, 1024 and 2048, and 3072 ends the loop.
    for (GA_Offset page = start; page < end; page = page - GAgetPageOff(page) + GA_PAGE_SIZE) {
      handle.setPage(page);
      // On the last page the page border would be 3072, so the end of the run has to limit the
      // reads to 2500.
      const GA_Offset stop = std::min<GA_Offset>(end, page - GAgetPageOff(page) + GA_PAGE_SIZE);
      for (GA_Offset p = page; p < stop; ++p, ++read) {
        const float coordinate = static_cast<float>(p);
        const float z = GetParam() == GA_STORE_INT32 ? 0.0f : 0.1f;
        // Offsets below 2500 are exact as floats, so the comparison needs no tolerance. ASSERT
        // stops at the first wrong point instead of reporting each one.
        ASSERT_EQ(handle.get(p), UT_Vector3F(coordinate, -coordinate, z)) << p;
      }
    }
  }
  // Without this count an iterator that gave no blocks, or skipped some, would pass unnoticed.
  EXPECT_EQ(read, kPoints);
}

// setPage takes any offset of a page, not only its first: 2047 loads offsets 1024 to 2047, which
// include 1500, and 2048 loads the page that holds 2499. The handle ys starts at component 1, so
// it reads y.
TEST_P(PageHandles, DoublePrecisionAndSingleComponents) {
  GA_ROPageHandleV3D vectors(detail_->getP());
  GA_ROPageHandleF ys(detail_->getP(), 1);
  ASSERT_TRUE(vectors.isValid());
  ASSERT_TRUE(ys.isValid());
  vectors.setPage(2047);
  ys.setPage(2048);
  // A real32 attribute gives back 0.1f widened to double, which differs from the double 0.1, so
  // the expected value takes the same way through float.
  const double z = GetParam() == GA_STORE_REAL64   ? 0.1
                   : GetParam() == GA_STORE_REAL32 ? static_cast<double>(0.1f)
                                                   : 0.0;
  EXPECT_EQ(vectors.value(1500), UT_Vector3D(1500.0, -1500.0, z));
  EXPECT_EQ(ys[2499], -2499.0f);
}

// No page is loaded before the first setPage, so even offset 0 throws. With page 1 loaded, its
// neighbours on both sides, 1023 and 2048, throw.
TEST_P(PageHandles, ReadsOutsideTheLoadedPageThrow) {
  GA_ROPageHandleV3 handle(detail_->getP());
  EXPECT_THROW(handle.get(0), std::out_of_range);
  handle.setPage(1024);
  EXPECT_NO_THROW(handle.get(2047));
  EXPECT_THROW(handle.get(1023), std::out_of_range);
  EXPECT_THROW(handle.get(2048), std::out_of_range);
  // setPage refuses offsets without a point: 2500 lies within page 2, but the last point is 2499.
  EXPECT_THROW(handle.setPage(kPoints), std::out_of_range);
  EXPECT_THROW(handle.setPage(-1), std::out_of_range);
  handle.setPage(2048);
  EXPECT_NO_THROW(handle.get(kPoints - 1));
  EXPECT_THROW(handle.get(kPoints), std::out_of_range);
}

// The storage name becomes the suffix of the test name, so it must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PStorages, PageHandles,
                         ::testing::Values(GA_STORE_REAL32, GA_STORE_REAL64, GA_STORE_INT32),
                         [](const ::testing::TestParamInfo<GA_Storage>& info) {
                           return std::string(GAstorage(info.param));
                         });

// A handle binds if the tuple holds all the components it needs from its start index on. The 2
// components of pair are too few for a vector but serve a single value at index 1, not at 2 or -1;
// P has only two left from index 1.
TEST(PageHandle, BindsOnlyToNumericAttributesWithEnoughComponents) {
  GU_Detail gdp;
  gdp.appendPointBlock(3);
  GA_Attribute* pair = gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "pair", 2);
  GA_Attribute* text = gdp.addStringTuple(GA_ATTRIB_POINT, "text", 3);
  EXPECT_FALSE(GA_ROPageHandleV3(pair).isValid());
  EXPECT_TRUE(GA_ROPageHandleF(pair, 1).isValid());
  EXPECT_FALSE(GA_ROPageHandleF(pair, 2).isValid());
  EXPECT_FALSE(GA_ROPageHandleF(pair, -1).isValid());
  EXPECT_FALSE(GA_ROPageHandleV3(text).isValid());
  EXPECT_FALSE(GA_ROPageHandleV3(gdp.getP(), 1).isValid());

  GA_ROPageHandleI unbound;
  EXPECT_TRUE(unbound.isInvalid());
  EXPECT_THROW(unbound.setPage(0), std::logic_error);
  // The value type need not match the storage: this integer handle binds to a real32 attribute.
  GA_ROPageHandleID ints(pair);
  ASSERT_TRUE(ints.isValid());
  ints.clear();
  EXPECT_FALSE(ints.isValid());
}

// addLoadedAttribute accepts names and a tuple size of 0 that addTuple refuses, and the attribute
// can still be found by its exact bytes.
TEST(LoadedAttribute, AnyNameBytesAndNoComponents) {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  // The length of 6 counts the byte 0xff and the five characters after it; the blank also ends the
  // hex escape.
  const std::string odd("\xff name", 6);
  GA_Attribute* none = gdp.addLoadedAttribute(GA_STORE_REAL32, GA_ATTRIB_POINT, odd, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getName().toStdString(), odd);
  EXPECT_EQ(none->getTupleSize(), 0);
  EXPECT_EQ(gdp.findPointAttribute(UT_StringHolder(odd)), none);
  EXPECT_EQ(gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, odd, 1), nullptr);

  // It grows with the points, reads nothing, and can take components later.
  gdp.appendPointBlock(3);
  // Starting from 7 shows that the 0 read at the end was really written by the second get.
  fpreal32 value = 7;
  EXPECT_FALSE(none->getAIFTuple()->get(none, 4, value, 0));
  // Point 4 is the last of the 2 + 3 points, so the new components reach the elements added after
  // the attribute was made, and they start at 0.
  ASSERT_TRUE(GA_ATINumeric::cast(none)->setTupleSize(2));
  EXPECT_TRUE(none->getAIFTuple()->get(none, 4, value, 1));
  EXPECT_EQ(value, 0.0f);

  GA_Attribute* texts = gdp.addLoadedAttribute(GA_STORE_STRING, GA_ATTRIB_VERTEX, "", 0);
  ASSERT_NE(texts, nullptr);
  EXPECT_TRUE(GA_ATIString::isType(texts));
  GEO_PolyCounts sizes;
  // One polygon of three vertices gives the vertex attribute its elements 0 to 2. Element 2 then
  // exists, but without components it has no string, shown by handle -1, and takes none.
  sizes.append(3);
  const int numbers[] = {0, 1, 2};
  GEO_PrimPoly::buildBlock(&gdp, 0, 5, sizes, numbers);
  EXPECT_EQ(texts->getAIFSharedStringTuple()->getTableEntries(texts), 0);
  EXPECT_EQ(texts->getAIFSharedStringTuple()->getHandle(texts, 2, 0), -1);
  EXPECT_FALSE(texts->getAIFStringTuple()->setString(texts, 2, "x", 0));
}

// A taken name is refused outright here, whereas addTuple applies a reuse strategy to it.
TEST(LoadedAttribute, Refusals) {
  GU_Detail gdp;
  EXPECT_EQ(gdp.addLoadedAttribute(GA_STORE_INVALID, GA_ATTRIB_POINT, "a", 1), nullptr);
  EXPECT_EQ(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_INVALID, "a", 1), nullptr);
  EXPECT_EQ(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_POINT, "a", -1), nullptr);
  EXPECT_EQ(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_POINT, "P", 3), nullptr);
  EXPECT_NE(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_PRIMITIVE, "P", 3), nullptr);
  // Points and vertices share one namespace.
  EXPECT_EQ(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_VERTEX, "P", 3), nullptr);
  EXPECT_NE(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_VERTEX, "v", 1), nullptr);
  EXPECT_EQ(gdp.addLoadedAttribute(GA_STORE_INT8, GA_ATTRIB_POINT, "v", 1), nullptr);
}

// The numbers count from first, which is 0 in this new detail, so vertex 0 lies on point 2. Asking
// for a vertex past the count gives GA_INVALID_OFFSET, so readers cannot assume four vertices from
// the type alone.
TEST(ShortTetrahedron, HasTheTetrahedronTypeAndFewerVertices) {
  GU_Detail gdp;
  const GA_Offset first = gdp.appendPointBlock(3);
  const int numbers[] = {2, 0};
  const GA_Offset prim = GEO_PrimTetrahedron::buildShortForTest(&gdp, first, 3, 2, numbers);
  EXPECT_EQ(gdp.getPrimitiveTypeId(prim), GA_PRIMTETRAHEDRON);
  ASSERT_EQ(gdp.getPrimitiveVertexCount(prim), 2);
  EXPECT_EQ(gdp.vertexPoint(gdp.getPrimitiveVertexOffset(prim, 0)), 2);
  EXPECT_EQ(gdp.getPrimitiveVertexOffset(prim, 2), GA_INVALID_OFFSET);

  const GA_Offset empty = GEO_PrimTetrahedron::buildShortForTest(&gdp, first, 3, 0, nullptr);
  EXPECT_EQ(gdp.getPrimitiveVertexCount(empty), 0);
  // Four vertices are too many for this builder. The array holds only two numbers, so the count
  // must be refused before they are read.
  EXPECT_THROW(GEO_PrimTetrahedron::buildShortForTest(&gdp, first, 3, 4, numbers),
               std::invalid_argument);
  EXPECT_THROW(GEO_PrimTetrahedron::buildShortForTest(nullptr, first, 3, 1, numbers),
               std::invalid_argument);
  // Only the two successful calls added a primitive; the throwing ones left nothing behind.
  EXPECT_EQ(gdp.getNumPrimitives(), 2);
}

}  // namespace
