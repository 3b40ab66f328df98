/*
 * Checks add_attrib_from_vector on four mesh kinds, numerically with five value types and then
 * with strings picked by index. Each test builds a mesh through TestMesh, makes its calls, mostly
 * inside capture_stdout, and compares both the printed text and what the mesh's attribute
 * dictionary holds afterwards. A bad call shows in one of three ways: a warning line, silence, or
 * std::invalid_argument for a name whose bytes are not valid UTF-8.
 */
#include "tessaly/bridge/host_side/vector_adds.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "capture_details.h"
#include "tessaly/testing/capture_stdout.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/test_meshes.h"

namespace tessaly {
namespace {

using testing::capture_stdout;
using testing::numeric_in;
using testing::snapshot;
using testing::TestMesh;
using testing::texts_in;

// A typed test takes a single type parameter, so the mesh kind and the value type travel packed in
// one.
template <class M, class T>
struct VectorAdd {
  using Mesh = M;
  using Value = T;
};

using NumericAdds = ::testing::Types<
    VectorAdd<PointCloud, std::int8_t>, VectorAdd<PointCloud, std::int32_t>,
    VectorAdd<PointCloud, float>, VectorAdd<PointCloud, double>,
    VectorAdd<PointCloud, std::int64_t>, VectorAdd<PolyMesh, std::int8_t>,
    VectorAdd<PolyMesh, std::int32_t>, VectorAdd<PolyMesh, float>, VectorAdd<PolyMesh, double>,
    VectorAdd<PolyMesh, std::int64_t>, VectorAdd<TetMesh, std::int8_t>,
    VectorAdd<TetMesh, std::int32_t>, VectorAdd<TetMesh, float>, VectorAdd<TetMesh, double>,
    VectorAdd<TetMesh, std::int64_t>, VectorAdd<UnstructuredMesh, std::int8_t>,
    VectorAdd<UnstructuredMesh, std::int32_t>, VectorAdd<UnstructuredMesh, float>,
    VectorAdd<UnstructuredMesh, double>, VectorAdd<UnstructuredMesh, std::int64_t>>;

template <class P>
class NumericVectorAdd : public ::testing::Test {};
TYPED_TEST_SUITE(NumericVectorAdd, NumericAdds, testing::MeshParamNames);

TYPED_TEST(NumericVectorAdd, HandsTheValuesToTheEntry) {
  using M = typename TypeParam::Mesh;
  using T = typename TypeParam::Value;
  M mesh = TestMesh<M>::make();
  // kLocations and kCounts run in parallel: the last count is the number of elements at the last
  // location, so both must be taken from the same end.
  const AttribLocation location = MeshKind<M>::kLocations.back();
  const std::uint64_t n = TestMesh<M>::kCounts.back();
  std::vector<T> values;
  // Tuple size 2 needs two values per element. They start at -3, -2, -1, 0, so negative values
  // make the trip as well.
  for (std::uint64_t i = 0; i < 2 * n; ++i) {
    values.push_back(static_cast<T>(i) - T(3));
  }
  EXPECT_EQ(capture_stdout([&] { add_attrib_from_vector<M>(mesh, location, "", 2, values); }), "");
  EXPECT_EQ(numeric_in<T>(*MeshKind<M>::attribs(mesh, location), "", 2), values);

  // The entry decides the rest: a wrong count is refused with its line, a tuple size of 17
  // silently.
  const auto before = snapshot(mesh);
  // With tuple size 1 the same vector makes 2 * n elements instead of n: for n = 4 the line reads
  // expected_size 4, given_size 8.
  EXPECT_EQ(capture_stdout([&] { add_attrib_from_vector<M>(mesh, location, "w", 1, values); }),
            "Warning: failed to add attribute \"w\" at " +
                std::string(location == VERTEX       ? "VERTEX"
                            : location == FACEVERTEX ? "FACEVERTEX"
                                                     : "CELLVERTEX") +
                ", with error: WrongSize { expected_size: " + std::to_string(n) +
                ", given_size: " + std::to_string(2 * n) + " }\n");
  EXPECT_EQ(capture_stdout([&] { add_attrib_from_vector<M>(mesh, location, "w", 17, values); }),
            "");
  // The two bytes are the start of a three-byte UTF-8 sequence without its end.
  EXPECT_THROW(add_attrib_from_vector<M>(mesh, location, "\xe2\x82", 2, values),
               std::invalid_argument);
  // The snapshot dates from after the successful add, so it covers the stored attribute too: none
  // of the three failed calls may touch it.
  EXPECT_EQ(snapshot(mesh), before);
}

// Zero elements of tuple size 4 need 0 * 4 values, so an empty vector has the right length and is
// accepted without a warning.
TYPED_TEST(NumericVectorAdd, EmptyVectorAtALocationWithoutElements) {
  using M = typename TypeParam::Mesh;
  using T = typename TypeParam::Value;
  M mesh = TestMesh<M>::make_empty();
  EXPECT_EQ(
      capture_stdout([&] { add_attrib_from_vector<M>(mesh, VERTEX, "e", 4, std::vector<T>()); }),
      "");
  EXPECT_TRUE(numeric_in<T>(mesh.vertex_attribs, "e", 4).empty());
}

template <class P>
class StringVectorAdd : public testing::LiveTextsTest {};
using MeshKinds = ::testing::Types<testing::Kind<PointCloud>, testing::Kind<PolyMesh>,
                                   testing::Kind<TetMesh>, testing::Kind<UnstructuredMesh>>;
TYPED_TEST_SUITE(StringVectorAdd, MeshKinds, testing::MeshParamNames);

TYPED_TEST(StringVectorAdd, HandsTheListsToTheEntry) {
  using M = typename TypeParam::Mesh;
  M mesh = TestMesh<M>::make();
  const std::uint64_t n = TestMesh<M>::kCounts.front();
  // "a" stands at 0 and at 2, so two different indices lead to equal texts.
  const std::vector<std::string_view> strings{"a", "b", "a"};
  std::vector<std::int64_t> indices;
  std::vector<std::string> expected;
  for (std::uint64_t i = 0; i < n; ++i) {
    indices.push_back(static_cast<std::int64_t>(i % 4) - 1);
    // The indices run -1, 0, 1, 2 and repeat. For i = 0 the index is -1 and the element reads back
    // empty; i = 1, 2, 3 give "a", "b", "a".
    expected.push_back(i % 4 == 0 ? "" : i % 4 == 2 ? "b" : "a");
  }
  const std::string out = capture_stdout([&] {
    add_attrib_from_vector<M>(mesh, VERTEX, "s", 1, strings, indices);
    // Tuple size 2 is dropped silently for strings, so whatever is in `out` comes from the add of
    // "s" alone.
    add_attrib_from_vector<M>(mesh, VERTEX, "t", 2, strings, indices);
  });
  if constexpr (std::is_same_v<M, PointCloud>) {
    EXPECT_EQ(out,
              "Warning: failed to add string attribute \"s\" at VERTEX, with error: "
              "Attrib(MissingAttributeValueCache)\n");
    EXPECT_EQ(attrib_dict_len(mesh.vertex_attribs), 0u);
  } else {
    EXPECT_EQ(out, "");
    EXPECT_EQ(texts_in(mesh.vertex_attribs, "s"), expected);
    EXPECT_EQ(attrib_dict_find(mesh.vertex_attribs, "t"), nullptr);
  }
  // The name is refused by exception for the point cloud too, which otherwise answers with a
  // warning line.
  EXPECT_THROW(add_attrib_from_vector<M>(mesh, VERTEX, "\x80", 1, strings, indices),
               std::invalid_argument);
}

}  // namespace
}  // namespace tessaly
