/*
 * Checks the operations that add numeric attributes to meshes. A typed suite runs the same tests
 * for twenty named functions, four mesh kinds by five component types, capturing what each call
 * prints and comparing snapshots of the mesh's dictionaries. Its tests pin the outcomes: a bad
 * tuple size, a missing location or an uneven count is dropped silently, while a wrong element
 * count, and after it a taken name, prints one warning line. Plain tests then call the insert
 * functions, which return the stored attribute or an error, and cover worked examples and a
 * failing or absent standard output.
 */
#include "tessaly/meshlib/attrib_insert.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/capture_stdout.h"
#include "tessaly/testing/test_meshes.h"

namespace tessaly {
namespace {

using testing::capture_stdout;
using testing::snapshot;
using testing::TestMesh;

// One member of the add operations: its mesh kind, component type and named function.
template <class M, class T, AddNumericAttrib<M, T>* Add>
struct Member {
  using Mesh = M;
  using Value = T;
  // Keeping the function as a constant of the type lets a test reach it through the type alone,
  // which is all that a typed suite hands to its tests.
  static constexpr AddNumericAttrib<M, T>* add = Add;
};

using Members =
    ::testing::Types<Member<UnstructuredMesh, float, &unstructured_mesh_add_attrib_f32>,
                     Member<UnstructuredMesh, double, &unstructured_mesh_add_attrib_f64>,
                     Member<UnstructuredMesh, std::int8_t, &unstructured_mesh_add_attrib_i8>,
                     Member<UnstructuredMesh, std::int32_t, &unstructured_mesh_add_attrib_i32>,
                     Member<UnstructuredMesh, std::int64_t, &unstructured_mesh_add_attrib_i64>,
                     Member<PolyMesh, float, &polymesh_add_attrib_f32>,
                     Member<PolyMesh, double, &polymesh_add_attrib_f64>,
                     Member<PolyMesh, std::int8_t, &polymesh_add_attrib_i8>,
                     Member<PolyMesh, std::int32_t, &polymesh_add_attrib_i32>,
                     Member<PolyMesh, std::int64_t, &polymesh_add_attrib_i64>,
                     Member<TetMesh, float, &tetmesh_add_attrib_f32>,
                     Member<TetMesh, double, &tetmesh_add_attrib_f64>,
                     Member<TetMesh, std::int8_t, &tetmesh_add_attrib_i8>,
                     Member<TetMesh, std::int32_t, &tetmesh_add_attrib_i32>,
                     Member<TetMesh, std::int64_t, &tetmesh_add_attrib_i64>,
                     Member<PointCloud, float, &point_cloud_add_attrib_f32>,
                     Member<PointCloud, double, &point_cloud_add_attrib_f64>,
                     Member<PointCloud, std::int8_t, &point_cloud_add_attrib_i8>,
                     Member<PointCloud, std::int32_t, &point_cloud_add_attrib_i32>,
                     Member<PointCloud, std::int64_t, &point_cloud_add_attrib_i64>>;

// `count` values that tell every position apart; floats include a NaN with a payload, negative
// zero, infinities and a subnormal, integers both ends of their range.
template <class T>
std::vector<T> sample_values(std::size_t count) {
  std::vector<T> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      switch (i % 6) {
        case 0: {
          using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
          Bits bits;
          T nan = std::numeric_limits<T>::quiet_NaN();
          std::memcpy(&bits, &nan, sizeof bits);
          // The OR keeps the bits that make this a quiet NaN and adds i + 1 below them: position 0
          // gets payload 1, position 6 payload 7. For float, 0x7fc00000 becomes 0x7fc00001 at
          // position 0.
          bits |= static_cast<Bits>(i + 1);  // a payload of its own
          // Copied as bits, not converted as a number, so that the payload reaches the vector
          // unchanged.
          std::memcpy(&values[i], &bits, sizeof bits);
          break;
        }
        case 1:
          // Negative zero equals positive zero as a number, so a lost sign shows up in a byte
          // comparison alone.
          values[i] = -0.0;
          break;
        case 2:
          values[i] = std::numeric_limits<T>::infinity();
          break;
        case 3:
          // The subnormal closest to zero would turn into zero if a copy went through arithmetic
          // that flushes such values.
          values[i] = -std::numeric_limits<T>::denorm_min();
          break;
        default:
          // Positions 4 and 5 give 4.25 and 5.25; a quarter is exact in binary, so float and
          // double both hold it without rounding.
          values[i] = static_cast<T>(i) + static_cast<T>(0.25);
      }
    } else {
      switch (i % 3) {
        case 0:
          values[i] = std::numeric_limits<T>::min();
          break;
        case 1:
          values[i] = std::numeric_limits<T>::max();
          break;
        default:
          // The remainder keeps the value between -99 and 0, which fits even std::int8_t: position
          // 5 gives -5 and position 101 gives -1.
          values[i] = static_cast<T>(-static_cast<int>(i % 100));
      }
    }
  }
  return values;
}

// Uses the library's own formatter, so expected lines built from it do not check how a location is
// spelled. The examples further down that write out VERTEX do.
std::string location_text(AttribLocation location) {
  StringSink sink;
  format_attrib_location(location, sink);
  return std::string(sink.view());
}

// Both sizes count elements, that is whole tuples, so callers pass the number of values divided by
// the tuple size.
std::string wrong_size_line(std::string_view name, AttribLocation location, std::uint64_t expected,
                            std::uint64_t given) {
  return "Warning: failed to add attribute \"" + std::string(name) + "\" at " +
         location_text(location) +
         ", with error: WrongSize { expected_size: " + std::to_string(expected) +
         ", given_size: " + std::to_string(given) + " }\n";
}

// The name appears twice in this line: raw in the frame, and inside the error in the escaped form,
// quotation marks included, that the caller passes as `quoted`.
std::string already_exists_line(std::string_view name, std::string_view quoted,
                                AttribLocation location) {
  return "Warning: failed to add attribute \"" + std::string(name) + "\" at " +
         location_text(location) + ", with error: AlreadyExists(" + std::string(quoted) + ")\n";
}

template <class C>
class AddNumericAttribTest : public ::testing::Test {
 protected:
  using M = typename C::Mesh;
  using T = typename C::Value;
  // The location list, the test mesh's counts and the dictionaries in a snapshot share one index
  // order, so an index below this bound means the same location in each.
  static constexpr std::size_t kLocationCount = MeshKind<M>::kLocations.size();

  // Calls the member under test and returns what it wrote to standard output.
  static std::string add(M& mesh, AttribLocation location, std::string_view name, std::uint64_t k,
                         const std::vector<T>& values) {
    return add_raw(mesh, location, name, k, values.data(), values.size());
  }
  // Pointer and count are separate so that a test can pass a count the pointer does not back, such
  // as null with 1000. The name goes as pointer and length, which lets it hold zero bytes.
  static std::string add_raw(M& mesh, AttribLocation location, std::string_view name,
                             std::uint64_t k, const T* values, std::uint64_t count) {
    return capture_stdout(
        [&] { C::add(mesh, location, name.data(), name.size(), k, values, count); });
  }

  // The dictionary pointer is dereferenced without a check, so the location must be one that the
  // mesh kind has.
  static const Attribute* find(M& mesh, AttribLocation location, std::string_view name) {
    return attrib_dict_find(*MeshKind<M>::attribs(mesh, location), name);
  }

  // The locations the kind lacks, with some bytes that name no location.
  static std::vector<AttribLocation> lacking_locations() {
    std::vector<AttribLocation> lacking;
    // The counter is an int because a byte-wide one would wrap after 255 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
      const auto location = static_cast<AttribLocation>(byte);
      // Keeps the missing locations among 0 to 6, plus 128 and 255. A sample is enough because
      // callers nest this list inside several loops; EveryLocationByte goes through the full
      // range.
      if (!mesh_has_location<M>(location) && (byte <= 6 || byte == 128 || byte == 255)) {
        lacking.push_back(location);
      }
    }
    return lacking;
  }

  // A mesh that holds "taken" at every location, so that refusals of every kind are possible.
  static M mesh_with_taken_names() {
    M mesh = TestMesh<M>::make();
    for (std::size_t i = 0; i < kLocationCount; ++i) {
      const std::vector<T> values = sample_values<T>(TestMesh<M>::kCounts[i]);
      // EXPECT and not ASSERT, because the fatal form returns without a value and so does not
      // compile in a function that returns a mesh.
      EXPECT_EQ(add(mesh, MeshKind<M>::kLocations[i], "taken", 1, values), "");
    }
    return mesh;
  }
};

TYPED_TEST_SUITE(AddNumericAttribTest, Members, testing::MeshParamNames);

TYPED_TEST(AddNumericAttribTest, TestMeshesHaveTheirCounts) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  M empty = TestMesh<M>::make_empty();
  for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
    const AttribLocation location = MeshKind<M>::kLocations[i];
    // The other tests derive their right and wrong counts from kCounts, so a mismatch here
    // explains failures across the whole suite.
    EXPECT_EQ(MeshKind<M>::element_count(mesh, location), TestMesh<M>::kCounts[i]);
    EXPECT_EQ(MeshKind<M>::element_count(empty, location), 0u);
  }
}

TYPED_TEST(AddNumericAttribTest, TupleSizesOutsideOneToSixteenAreIgnoredUnread) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  // The stored name exposes checks made in the wrong order: looking at the name first would print
  // a warning for "taken", and accepting the request would add "fresh" to the snapshot.
  M mesh = TestFixture::mesh_with_taken_names();
  const auto before = snapshot(mesh);
  std::vector<AttribLocation> locations = TestFixture::lacking_locations();
  locations.insert(locations.end(), MeshKind<M>::kLocations.begin(), MeshKind<M>::kLocations.end());
  // Values on both sides of the accepted range. Zero has to be refused before a remainder by k is
  // taken, since division by zero is undefined.
  for (std::uint64_t k : {std::uint64_t{0}, std::uint64_t{17}, std::uint64_t{1} << 32,
                          std::numeric_limits<std::uint64_t>::max()}) {
    for (AttribLocation location : locations) {
      for (const char* name : {"taken", "fresh"}) {
        // The values are never read: a null pointer with a large count is safe.
        EXPECT_EQ(TestFixture::add_raw(mesh, location, name, k, nullptr, 1000), "");
        for (std::size_t count : {0, 1, 7, 20, 60}) {
          EXPECT_EQ(TestFixture::add(mesh, location, name, k, sample_values<T>(count)), "")
              << "K " << k << " at " << int{location} << " count " << count;
        }
      }
    }
  }
  EXPECT_EQ(snapshot(mesh), before);
}

TYPED_TEST(AddNumericAttribTest, CountsThatAreNotAMultipleOfTheTupleSizeAreDropped) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestFixture::mesh_with_taken_names();
  const auto before = snapshot(mesh);
  std::vector<AttribLocation> locations = TestFixture::lacking_locations();
  locations.insert(locations.end(), MeshKind<M>::kLocations.begin(), MeshKind<M>::kLocations.end());
  // Starts at 2 because any count is a multiple of 1.
  for (std::uint64_t k = 2; k <= 16; ++k) {
    for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
      // One value short of and one past the right count, and fewer values than one tuple. The
      // buffers hold exactly `count` values, so a read past them is caught.
      const std::uint64_t right = TestMesh<M>::kCounts[i] * k;
      // With 4 elements and k = 3, `right` is 12 and the counts are 11, 13 and 2, with remainders
      // 2, 1 and 2. The subtraction is unsigned, so each location of the test mesh needs at least
      // one element; otherwise right - 1 would wrap to a huge count.
      for (std::uint64_t count : {right - 1, right + 1, k - 1}) {
        for (AttribLocation location : locations) {
          for (const char* name : {"taken", "fresh"}) {
            EXPECT_EQ(TestFixture::add(mesh, location, name, k, sample_values<T>(count)), "")
                << "K " << k << " count " << count << " at " << int{location};
          }
        }
      }
    }
  }
  EXPECT_EQ(snapshot(mesh), before);
}

TYPED_TEST(AddNumericAttribTest, EveryLocationByte) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  for (int byte = 0; byte < 256; ++byte) {
    const auto location = static_cast<AttribLocation>(byte);
    // A new mesh for each byte, so that the lengths checked below come from this one call.
    M mesh = TestMesh<M>::make();
    const std::size_t index = mesh_location_index<M>(location);
    // An index equal to the number of locations means that the mesh kind lacks this one.
    if (index == TestFixture::kLocationCount) {
      // Right for some location or for none, the request is dropped without a line.
      for (std::uint64_t count : {0, 3, 5, 12, 17, 20}) {
        EXPECT_EQ(TestFixture::add(mesh, location, "a", 1, sample_values<T>(count)), "") << byte;
      }
      for (const auto& dict : snapshot(mesh)) {
        EXPECT_EQ(dict.len, 0u) << byte;
        // Capacity 0 shows that the dropped request did not even create an empty table.
        EXPECT_EQ(dict.capacity, 0u) << byte;
      }
      continue;
    }
    const std::uint64_t count = TestMesh<M>::kCounts[index];
    EXPECT_EQ(TestFixture::add(mesh, location, "a", 1, sample_values<T>(count)), "");
    const auto after = snapshot(mesh);
    for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
      // The addressed dictionary gained the entry and its neighbours gained none, which catches a
      // location mapped to the wrong dictionary.
      EXPECT_EQ(after[i].len, i == index ? 1u : 0u) << byte;
    }
  }
}

TYPED_TEST(AddNumericAttribTest, StoresTheValuesAsTheyCameWithAZeroDefault) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestMesh<M>::make();
  for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
    const AttribLocation location = MeshKind<M>::kLocations[i];
    const std::uint64_t n = TestMesh<M>::kCounts[i];
    for (std::uint64_t k = 1; k <= 16; ++k) {
      const std::string name = "attr" + std::to_string(k);
      const std::vector<T> values = sample_values<T>(n * k);
      ASSERT_EQ(TestFixture::add(mesh, location, name, k, values), "");
      const Attribute* stored = TestFixture::find(mesh, location, name);
      ASSERT_NE(stored, nullptr) << name;
      EXPECT_EQ(stored->kind(), AttribKind::Direct);
      const ErasedVec& elements = stored->elements();
      EXPECT_EQ(elements.type, numeric_type_id(component_of<T>(), k));
      EXPECT_EQ(elements.length, n);
      EXPECT_EQ(elements.capacity, n);  // the copy is exactly as large as the values
      // Alignment follows a single component while the element size covers the whole tuple: for
      // double with k = 3 that is 8 and 24 bytes.
      EXPECT_EQ(elements.alignment, sizeof(T));
      EXPECT_EQ(elements.element_bytes(), k * sizeof(T));
      // Compared as bytes because the samples contain NaNs, which are unequal to themselves, and
      // negative zeros, which equal positive ones.
      EXPECT_EQ(std::memcmp(elements.data, values.data(), values.size() * sizeof(T)), 0) << name;

      const ErasedValue* fallback = stored->direct_default();
      ASSERT_NE(fallback, nullptr);
      EXPECT_EQ(fallback->type, elements.type);
      EXPECT_EQ(fallback->alignment, sizeof(T));
      // Fatal on a mismatch, because the memcmp below reads this many bytes and would run past the
      // end of a shorter default.
      ASSERT_EQ(fallback->byte_size, k * sizeof(T));
      const std::vector<unsigned char> zeros(k * sizeof(T), 0);
      EXPECT_EQ(std::memcmp(fallback->bytes, zeros.data(), zeros.size()), 0);
    }
    // One name for each tuple size from 1 to 16, all kept although the dictionary had to grow on
    // the way.
    EXPECT_EQ(attrib_dict_len(*MeshKind<M>::attribs(mesh, location)), 16u);
  }
}

TYPED_TEST(AddNumericAttribTest, WrongSizeCountsTuples) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestMesh<M>::make();
  const auto before = snapshot(mesh);
  for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
    const AttribLocation location = MeshKind<M>::kLocations[i];
    const std::uint64_t n = TestMesh<M>::kCounts[i];
    for (std::uint64_t k : {1, 3, 16}) {
      // One tuple too many, one too few, and none. With 4 elements and k = 3, five tuples are 15
      // values and the line has to say 5, not 15. The zero is spelled with its type because the
      // braced list must have a single element type.
      for (std::uint64_t tuples : {n + 1, n - 1, std::uint64_t{0}}) {
        EXPECT_EQ(TestFixture::add(mesh, location, "Cd", k, sample_values<T>(tuples * k)),
                  wrong_size_line("Cd", location, n, tuples));
      }
    }
  }
  EXPECT_EQ(snapshot(mesh), before);
}

TYPED_TEST(AddNumericAttribTest, LocationsWithoutElementsTakeEmptyAttributes) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestMesh<M>::make_empty();
  for (AttribLocation location : MeshKind<M>::kLocations) {
    for (std::uint64_t k : {1, 4}) {
      const std::string name = "empty" + std::to_string(k);
      // Zero values match zero elements, so the attribute is stored, and the null pointer is fine
      // because there is nothing to read.
      EXPECT_EQ(TestFixture::add_raw(mesh, location, name, k, nullptr, 0), "");
      const Attribute* stored = TestFixture::find(mesh, location, name);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->elements().length, 0u);
      // Even without elements, the type and the default carry the tuple size.
      EXPECT_EQ(stored->elements().type, numeric_type_id(component_of<T>(), k));
      EXPECT_EQ(stored->direct_default()->byte_size, k * sizeof(T));

      // These k values make one tuple, which is one more than the location can take.
      EXPECT_EQ(TestFixture::add(mesh, location, "one", k, sample_values<T>(k)),
                wrong_size_line("one", location, 0, 1));
    }
    // The two entries are "empty1" and "empty4"; the refused "one" left nothing behind.
    EXPECT_EQ(attrib_dict_len(*MeshKind<M>::attribs(mesh, location)), 2u);
  }
}

TYPED_TEST(AddNumericAttribTest, ATakenNameIsRefusedAndThePresentAttributeKept) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestMesh<M>::make();
  for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
    const AttribLocation location = MeshKind<M>::kLocations[i];
    const std::uint64_t n = TestMesh<M>::kCounts[i];
    // The same name at every location is stored without a line.
    EXPECT_EQ(TestFixture::add(mesh, location, "density", 1, sample_values<T>(n)), "");
  }
  // Taken after the first round, so that there is a stored attribute at each location for the
  // refusals below to damage.
  const auto before = snapshot(mesh);
  for (std::size_t i = 0; i < TestFixture::kLocationCount; ++i) {
    const AttribLocation location = MeshKind<M>::kLocations[i];
    const std::uint64_t n = TestMesh<M>::kCounts[i];
    const std::string line = already_exists_line("density", "\"density\"", location);
    EXPECT_EQ(TestFixture::add(mesh, location, "density", 1, sample_values<T>(n)), line);
    // At tuple size 2, twice the values still make n elements. The size check passes and the name
    // alone causes the refusal.
    EXPECT_EQ(TestFixture::add(mesh, location, "density", 2, sample_values<T>(2 * n)), line);
    // Through a member of another component type: names do not depend on types.
    const std::vector<std::int8_t> bytes(n, 1);
    // The template is called directly because the member under test is bound to its own component
    // type. The 7 is the length of "density".
    EXPECT_EQ(capture_stdout([&] {
                add_numeric_attrib<M, std::int8_t>(mesh, location, "density", 7, 1, bytes.data(),
                                                   bytes.size());
              }),
              line);
    // A wrong count wins over the taken name.
    EXPECT_EQ(TestFixture::add(mesh, location, "density", 1, sample_values<T>(n + 1)),
              wrong_size_line("density", location, n, n + 1));
  }
  EXPECT_EQ(snapshot(mesh), before);
}

TYPED_TEST(AddNumericAttribTest, RefusalsLeaveTheDictionaryCapacity) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  const AttribLocation location = MeshKind<M>::kLocations[0];
  const std::uint64_t n = TestMesh<M>::kCounts[0];
  M mesh = TestMesh<M>::make();
  // A dictionary without a table yet gets none from a refusal.
  EXPECT_NE(TestFixture::add(mesh, location, "a", 1, sample_values<T>(n + 1)), "");
  EXPECT_EQ(attrib_dict_capacity(*MeshKind<M>::attribs(mesh, location)), 0u);

  // Three entries fill a table of four slots as far as it goes before it grows.
  for (const char* name : {"a", "b", "c"}) {
    EXPECT_EQ(TestFixture::add(mesh, location, name, 1, sample_values<T>(n)), "");
  }
  // The reference is used again after the growth below: the dictionary stays where it is in the
  // mesh while its table gets larger.
  const AttribDict& dict = *MeshKind<M>::attribs(mesh, location);
  ASSERT_EQ(attrib_dict_capacity(dict), 4u);
  const auto before = snapshot(mesh);
  // One refusal for a taken name and one for a wrong count, both at the limit of three entries in
  // four slots. Making room ahead of either check would double the table and change the snapshot.
  EXPECT_NE(TestFixture::add(mesh, location, "a", 1, sample_values<T>(n)), "");
  EXPECT_NE(TestFixture::add(mesh, location, "d", 1, sample_values<T>(n + 1)), "");
  EXPECT_EQ(snapshot(mesh), before);

  // The next new name grows the table; every earlier entry is still there with its values.
  EXPECT_EQ(TestFixture::add(mesh, location, "d", 1, sample_values<T>(n)), "");
  EXPECT_GT(attrib_dict_capacity(dict), 4u);
  const auto after = snapshot(mesh);
  // Entries are searched for and not compared by position, because a walk may list them in a
  // different order once the table has grown. Index 0 is the location chosen at the top.
  for (const auto& entry : before[0].entries) {
    EXPECT_NE(std::find(after[0].entries.begin(), after[0].entries.end(), entry),
              after[0].entries.end())
        << entry.name;
  }
}

TYPED_TEST(AddNumericAttribTest, NamesAreBytesWrittenRawAndQuotedInTheError) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations.back();
  const std::uint64_t n = TestMesh<M>::kCounts.back();
  const std::vector<T> values = sample_values<T>(n);

  // Each case pairs a name with the text expected inside AlreadyExists. The names include an empty
  // one, pairs that differ by case or length, one with a quotation mark, backslash and line feed,
  // one with a zero byte, and the byte 0xff, which is not valid UTF-8 and is expected as an
  // escape.
  const struct {
    std::string name;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},          {"a\"b\\c\nd", "\"a\\\"b\\\\c\\nd\""},
      {"P", "\"P\""},        {"p", "\"p\""},
      {"Pa", "\"Pa\""},      {std::string("n\0l", 3), "\"n\\0l\""},
      {"\xff", "\"\\xff\""},
  };
  // All names are stored before any is repeated, so two names treated as equal would already print
  // a line in this loop and make the length below fall short of the seven cases.
  for (const auto& c : cases) {
    EXPECT_EQ(TestFixture::add(mesh, location, c.name, 1, values), "") << c.quoted;
  }
  EXPECT_EQ(attrib_dict_len(*MeshKind<M>::attribs(mesh, location)), std::size(cases));
  for (const auto& c : cases) {
    EXPECT_EQ(TestFixture::add(mesh, location, c.name, 1, values),
              already_exists_line(c.name, c.quoted, location));
  }
  // The name in the frame is never escaped: a line feed in it splits the warning.
  EXPECT_EQ(TestFixture::add(mesh, location, "a\"b\\c\nd", 1, values),
            "Warning: failed to add attribute \"a\"b\\c\nd\" at " + location_text(location) +
                ", with error: AlreadyExists(\"a\\\"b\\\\c\\nd\")\n");
}

TYPED_TEST(AddNumericAttribTest, ARefusedCallLeavesNoTrace) {
  using M = typename TestFixture::M;
  using T = typename TestFixture::T;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations[0];
  const std::uint64_t n = TestMesh<M>::kCounts[0];
  // At tuple size 2, 2 * n + 2 values are n + 1 whole tuples, so the call gets past the multiple
  // check and is refused with a warning for its size.
  EXPECT_NE(TestFixture::add(mesh, location, "x", 2, sample_values<T>(2 * n + 2)), "");
  // The same name must still be free, which it would not be if the refused call had reserved it.
  EXPECT_EQ(TestFixture::add(mesh, location, "x", 2, sample_values<T>(2 * n)), "");
  EXPECT_EQ(TestFixture::find(mesh, location, "x")->elements().type,
            numeric_type_id(component_of<T>(), 2));
}

// The insert members, called directly.

template <class T, std::size_t K>
Vec<Tuple<T, K>> tuples(std::size_t n) {
  // The tuples are all zero because the tests below look at counts, types and errors and not at
  // contents.
  return Vec<Tuple<T, K>>::filled(n, Tuple<T, K>{});
}

TEST(InsertAttrib, ReturnsTheStoredAttributeOrTheError) {
  PolyMesh mesh = TestMesh<PolyMesh>::make();
  // The test mesh has 3 faces, 4 vertices and 12 FACEVERTEX elements, which makes 3 the right
  // count here and 12 and 4 the right ones at the end of the test.
  auto stored = polymesh_insert_attrib<float, 3, FACE>(mesh, "N", tuples<float, 3>(3));
  ASSERT_TRUE(stored.is_ok());
  // The result points at the dictionary's own entry and not at a copy, so a caller can go on with
  // it without a second lookup.
  EXPECT_EQ(stored.value(), attrib_dict_find(mesh.face_attribs, "N"));
  // The extra parentheses stop the preprocessor from taking the comma between the template
  // arguments as a separator of macro arguments.
  EXPECT_EQ(stored.value()->elements().type, (type_id_of<float, 3>()));

  auto four = polymesh_insert_attrib<float, 3, FACE>(mesh, "M", tuples<float, 3>(4));
  ASSERT_TRUE(four.is_err());
  EXPECT_EQ(four.error().kind(), AttribError::Kind::WrongSize);
  EXPECT_EQ(four.error().expected_size(), 3u);
  EXPECT_EQ(four.error().given_size(), 4u);

  // The count is right and the type is new, yet the name is refused; the last lookup shows that
  // the float attribute is still in place.
  auto taken = polymesh_insert_attrib<std::int64_t, 1, FACE>(mesh, "N", tuples<std::int64_t, 1>(3));
  ASSERT_TRUE(taken.is_err());
  EXPECT_EQ(taken.error().kind(), AttribError::Kind::AlreadyExists);
  EXPECT_EQ(taken.error().name(), "N");
  EXPECT_EQ(attrib_dict_find(mesh.face_attribs, "N")->elements().type, (type_id_of<float, 3>()));

  EXPECT_TRUE(
      (polymesh_insert_attrib<std::int8_t, 16, FACEVERTEX>(mesh, "N", tuples<std::int8_t, 16>(12))
           .is_ok()));
  EXPECT_TRUE((polymesh_insert_attrib<double, 1, VERTEX>(mesh, "N", tuples<double, 1>(4)).is_ok()));
}

TEST(InsertAttrib, CountsOfEachKind) {
  TetMesh tets = TestMesh<TetMesh>::make();
  // 20 is 5 cells with 4 corners each. The call after it passes 5, the number of cells, and must
  // be refused.
  EXPECT_TRUE(
      (tetmesh_insert_attrib<std::int32_t, 2, CELLVERTEX>(tets, "c", tuples<std::int32_t, 2>(20))
           .is_ok()));
  auto five =
      tetmesh_insert_attrib<std::int32_t, 2, CELLVERTEX>(tets, "d", tuples<std::int32_t, 2>(5));
  ASSERT_TRUE(five.is_err());
  EXPECT_EQ(five.error().expected_size(), 20u);
  EXPECT_EQ(five.error().given_size(), 5u);

  // Cells over all blocks, not blocks.
  UnstructuredMesh mixed = TestMesh<UnstructuredMesh>::make();
  EXPECT_TRUE(
      (unstructured_mesh_insert_attrib<float, 1, CELL>(mixed, "c", tuples<float, 1>(5)).is_ok()));
  // 2 is the number of blocks, so code that counted blocks instead of cells would accept this
  // call.
  auto blocks = unstructured_mesh_insert_attrib<float, 1, CELL>(mixed, "d", tuples<float, 1>(2));
  ASSERT_TRUE(blocks.is_err());
  EXPECT_EQ(blocks.error().expected_size(), 5u);
  // 17 corners over 5 cells do not divide evenly, so the cells differ in corner count and the
  // total has to be a sum over them, not a product.
  EXPECT_TRUE(
      (unstructured_mesh_insert_attrib<float, 1, CELLVERTEX>(mixed, "c", tuples<float, 1>(17))
           .is_ok()));

  PointCloud cloud = TestMesh<PointCloud>::make();
  // The point cloud function takes no location argument; its attributes go to the vertex
  // dictionary.
  EXPECT_TRUE((point_cloud_insert_attrib<double, 3>(cloud, "P", tuples<double, 3>(5)).is_ok()));
  auto four = point_cloud_insert_attrib<double, 3>(cloud, "Q", tuples<double, 3>(4));
  ASSERT_TRUE(four.is_err());
  EXPECT_EQ(four.error().expected_size(), 5u);
  EXPECT_EQ(four.error().given_size(), 4u);
}

TEST(InsertAttrib, ManyNamesGrowTheDictionaryAndAllStayFound) {
  PointCloud cloud = TestMesh<PointCloud>::make();
  // 100 entries exceed the 96 that fit in 128 slots at three quarters full, so the table grows
  // several times on the way.
  for (int i = 0; i < 100; ++i) {
    Vec<std::int32_t> values = Vec<std::int32_t>::filled(5, i);
    ASSERT_TRUE((point_cloud_insert_attrib<std::int32_t, 1>(cloud, "a" + std::to_string(i),
                                                            std::move(values))
                     .is_ok()));
  }
  // The lookups wait until the last insertion, so early names are checked after all the later
  // growth.
  for (int i = 0; i < 100; ++i) {
    const Attribute* found = attrib_dict_find(cloud.vertex_attribs, "a" + std::to_string(i));
    ASSERT_NE(found, nullptr);
    std::int32_t first;
    std::memcpy(&first, found->elements().element(0), sizeof first);
    EXPECT_EQ(first, i);
  }
}

// The add operations' own examples.

TEST(AddNumericAttrib, EightVerticesThreeComponents) {
  UnstructuredMesh mesh;
  mesh.positions = Vec<Position>::filled(8, Position{});
  mesh.cells = cell_blocks_from_counts({}, {}, Vec<std::uint64_t>());
  // 18 values at 3 components are 6 tuples against 8 vertices, while the 24 further down are
  // exactly 8. The expected line is written out in full here, which makes it a check on the
  // helpers above as well.
  const std::vector<float> eighteen(18, 1.0f);
  EXPECT_EQ(capture_stdout([&] {
              unstructured_mesh_add_attrib_f32(mesh, VERTEX, "Cd", 2, 3, eighteen.data(), 18);
            }),
            "Warning: failed to add attribute \"Cd\" at VERTEX, with error: "
            "WrongSize { expected_size: 8, given_size: 6 }\n");
  const std::vector<float> twenty_four(24, 1.0f);
  EXPECT_EQ(capture_stdout([&] {
              unstructured_mesh_add_attrib_f32(mesh, VERTEX, "Cd", 2, 3, twenty_four.data(), 24);
            }),
            "");
  EXPECT_NE(attrib_dict_find(mesh.vertex_attribs, "Cd"), nullptr);
}

TEST(AddNumericAttrib, SixteenComponentsOfThirtyTwoValuesMakeTwoElements) {
  PointCloud cloud;
  cloud.positions = Vec<Position>::filled(2, Position{});
  // 16 is the largest tuple size accepted, and 32 / 16 = 2 matches the two points.
  const std::vector<std::int8_t> values(32, 5);
  EXPECT_EQ(capture_stdout(
                [&] { point_cloud_add_attrib_i8(cloud, VERTEX, "v", 1, 16, values.data(), 32); }),
            "");
  EXPECT_EQ(attrib_dict_find(cloud.vertex_attribs, "v")->elements().length, 2u);
}

TEST(AddNumericAttrib, TwoTypesOfEqualSizeAreDifferentTypesWithTheSameLines) {
  TetMesh a = TestMesh<TetMesh>::make();
  TetMesh b = TestMesh<TetMesh>::make();
  const std::vector<float> floats(5, 1.0f);
  const std::vector<std::int32_t> ints(5, 1);
  // The mesh has 5 cells, so 4 values of either type are refused for their size.
  const std::vector<float> wrong_floats(4, 1.0f);
  const std::vector<std::int32_t> wrong_ints(4, 1);
  EXPECT_EQ(capture_stdout([&] { tetmesh_add_attrib_f32(a, CELL, "x", 1, 1, floats.data(), 5); }),
            "");
  EXPECT_EQ(capture_stdout([&] { tetmesh_add_attrib_i32(b, CELL, "x", 1, 1, ints.data(), 5); }),
            "");
  // Both components are 4 bytes wide, so the element size cannot tell the two attributes apart and
  // the type id has to.
  EXPECT_NE(attrib_dict_find(a.cell_attribs, "x")->elements().type,
            attrib_dict_find(b.cell_attribs, "x")->elements().type);
  // The warning does not mention the component type, so both refusals must read the same.
  EXPECT_EQ(
      capture_stdout([&] { tetmesh_add_attrib_f32(a, CELL, "y", 1, 1, wrong_floats.data(), 4); }),
      capture_stdout([&] { tetmesh_add_attrib_i32(b, CELL, "y", 1, 1, wrong_ints.data(), 4); }));
}

TEST(AddNumericAttribDeathTest, AFailedWarningLineEndsTheProcess) {
  TetMesh mesh = TestMesh<TetMesh>::make();
  // 3 values against 6 vertices force a warning. With a right count nothing would be printed, and
  // the process would not end.
  const std::vector<double> values(3, 0.0);
  // On Linux a write to /dev/full fails for lack of space. The statement runs in a child process,
  // so replacing descriptor 1 there leaves this process's output alone.
  EXPECT_DEATH(
      {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, 1);
        tetmesh_add_attrib_f64(mesh, VERTEX, "P", 1, 1, values.data(), values.size());
      },
      "failed printing to stdout: No space left on device");
}

TEST(AddNumericAttrib, WithoutAStandardOutputTheLineIsLost) {
  TetMesh mesh = TestMesh<TetMesh>::make();
  const std::vector<double> wrong(3, 0.0);
  const std::vector<double> right(6, 0.0);
  // The three calls are refused for the count, accepted, and refused for the name, so two warnings
  // are due while there is nowhere to write them.
  testing::without_stdout([&] {
    tetmesh_add_attrib_f64(mesh, VERTEX, "P", 1, 1, wrong.data(), wrong.size());
    tetmesh_add_attrib_f64(mesh, VERTEX, "P", 1, 1, right.data(), right.size());
    tetmesh_add_attrib_f64(mesh, VERTEX, "P", 1, 1, right.data(), right.size());
  });
  // One entry after three calls: losing a line changes neither what is stored nor what is refused.
  EXPECT_EQ(attrib_dict_len(mesh.vertex_attribs), 1u);
  // Standard output works again once it is back.
  EXPECT_EQ(capture_stdout([&] {
              // The exact match also shows that the two lost lines were not held back and printed
              // late.
              tetmesh_add_attrib_f64(mesh, VERTEX, "P", 1, 1, right.data(), right.size());
            }),
            "Warning: failed to add attribute \"P\" at VERTEX, with error: "
            "AlreadyExists(\"P\")\n");
}

}  // namespace
}  // namespace tessaly
