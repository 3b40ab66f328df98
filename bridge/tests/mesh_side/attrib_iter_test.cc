/*
 * Tests the walk over one attribute dictionary of a mesh and the handles it gives out. A
 * constructor chooses the dictionary from the mesh kind and a location byte, attrib_iter_has_next
 * peeks, and attrib_iter_next returns a handle or a not-found error. Where the mesh kind lacks the
 * location, the caller still gets an iterator, marked with the empty location and already at its
 * end. The later tests check that a handle keeps its own copy of the name and how element type
 * identities map to data type codes.
 */
#include "tessaly/bridge/mesh_side/attrib_iter.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/mesh_attribs.h"

namespace tessaly {
namespace {

using testing::add_numeric;
using testing::handle_on;

// Advances the walk by one and copies the name out, because the handle is destroyed on return. A
// failed step is recorded and gives an empty string, so value() is not called on an error.
std::string next_name(AttribIter& iter) {
  auto handle = attrib_iter_next(iter);
  EXPECT_TRUE(handle.is_ok());
  return handle.is_ok() ? std::string(attrib_name(*handle.value())) : std::string();
}

// Makes a real call to attrib_iter_next, so it also tests that calling past the end is harmless to
// repeat. The ASSERT leaves this helper before error() is used on a success, but does not stop the
// calling test.
void expect_not_found(AttribIter& iter) {
  auto handle = attrib_iter_next(iter);
  ASSERT_TRUE(handle.is_err());
  EXPECT_EQ(handle.error().kind(), BridgeError::Kind::AttribNotFound);
  EXPECT_EQ(handle.error().message(), "Attribute not found");
}

// Which dictionary each constructor walks for each location byte.
struct IterCase {
  AttribLocation location;
  bool unstructured, polymesh, tetmesh, point_cloud;  // whether the kind has the location
};

// GoogleTest finds this overload by argument type and uses it to show the parameter in failure
// messages. The cast makes the location print as a number.
void PrintTo(const IterCase& c, std::ostream* out) {
  *out << "location " << static_cast<int>(c.location);
}

class IterConstructors : public ::testing::TestWithParam<IterCase> {};

TEST_P(IterConstructors, WalkTheLocationsDictionaryOrNothing) {
  const IterCase c = GetParam();
  UnstructuredMesh unstructured;
  PolyMesh polymesh;
  TetMesh tetmesh;
  PointCloud cloud;
  // One attribute in every dictionary, named after the dictionary, so a walk shows which one it
  // took. The fourth dictionaries of PolyMesh and TetMesh must never be walked.
  for (AttribLocation location : {VERTEX, FACE, CELL, FACEVERTEX, CELLVERTEX}) {
    const std::string name = "at" + std::to_string(location);
    for (AttribDict* dict :
         {unstructured_mesh_attribs(unstructured, location), polymesh_attribs(polymesh, location),
          tetmesh_attribs(tetmesh, location), point_cloud_attribs(cloud, location)}) {
      // The lookup gives null where a mesh kind has no dictionary for the location, for example
      // FACE on a TetMesh.
      if (dict != nullptr) {
        // No elements are needed, since the walk is over dictionary entries and just the name is
        // checked.
        add_numeric<std::int32_t, 1>(*dict, name, {});
      }
    }
  }
  add_numeric<std::int32_t, 1>(polymesh.extra_attribs, "extra", {});
  add_numeric<std::int32_t, 1>(tetmesh.extra_attribs, "extra", {});

  // For bytes that are no location, such as 200, nothing bears this name; all four flags are then
  // false and it is not used.
  const std::string expected = "at" + std::to_string(c.location);
  const std::pair<std::unique_ptr<AttribIter>, bool> iters[] = {
      {unstructured_mesh_attrib_iter(unstructured, c.location), c.unstructured},
      {polymesh_attrib_iter(polymesh, c.location), c.polymesh},
      {tetmesh_attrib_iter(tetmesh, c.location), c.tetmesh},
      {point_cloud_attrib_iter(cloud, c.location), c.point_cloud},
  };
  for (const auto& [iter, has_location] : iters) {
    if (has_location) {
      EXPECT_EQ(iter->location, c.location);
      ASSERT_TRUE(attrib_iter_has_next(*iter));
      EXPECT_EQ(next_name(*iter), expected);
      // Being at the end after one entry shows that the walk did not run on into another
      // dictionary, such as the one holding "extra".
      EXPECT_FALSE(attrib_iter_has_next(*iter));
    } else {
      // The location asked for is not kept, so the iterator itself tells a missing dictionary from
      // an empty one.
      EXPECT_EQ(iter->location, kEmptyAttribLocation);
      EXPECT_FALSE(attrib_iter_has_next(*iter));
      expect_not_found(*iter);
      EXPECT_FALSE(attrib_iter_has_next(*iter));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locations, IterConstructors,
    ::testing::Values(IterCase{VERTEX, true, true, true, true},
                      IterCase{FACE, false, true, false, false},
                      IterCase{CELL, true, false, true, false},
                      IterCase{FACEVERTEX, false, true, false, false},
                      IterCase{CELLVERTEX, true, false, true, false},
                      IterCase{static_cast<AttribLocation>(5), false, false, false, false},
                      IterCase{static_cast<AttribLocation>(200), false, false, false, false},
                      IterCase{static_cast<AttribLocation>(255), false, false, false, false}),
    [](const ::testing::TestParamInfo<IterCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so the number
      // is used.
      return "Location" + std::to_string(static_cast<int>(info.param.location));
    });

TEST(AttribIter, AnEmptyDictionaryEndsAtOnce) {
  TetMesh mesh;
  auto iter = tetmesh_attrib_iter(mesh, CELL);
  // The dictionary exists, so the location stays CELL and is not replaced by the empty marker,
  // although the walk ends just as quickly.
  EXPECT_EQ(iter->location, CELL);
  EXPECT_FALSE(attrib_iter_has_next(*iter));
  expect_not_found(*iter);
}

// Gives each test a point cloud with three vertex attributes. The expected names are a set because
// the storage order of the dictionary is not part of what is tested.
class ThreeAttributes : public ::testing::Test {
 protected:
  ThreeAttributes() {
    for (const char* name : {"a", "b", "c"}) {
      add_numeric<double, 1>(mesh_.vertex_attribs, name, {1.0, 2.0});
    }
  }
  PointCloud mesh_;
  const std::set<std::string> names_{"a", "b", "c"};
};

TEST_F(ThreeAttributes, EachComesOnceThenTheWalkStaysAtItsEnd) {
  auto iter = point_cloud_attrib_iter(mesh_, VERTEX);
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(attrib_iter_has_next(*iter));
    seen.insert(next_name(*iter));
  }
  // Three steps filling a set of three names means that none came twice and none was missed.
  EXPECT_EQ(seen, names_);
  expect_not_found(*iter);
  EXPECT_FALSE(attrib_iter_has_next(*iter));
  expect_not_found(*iter);
  EXPECT_FALSE(attrib_iter_has_next(*iter));
}

TEST_F(ThreeAttributes, NextWithoutPeekingReturnsEveryEntry) {
  auto iter = point_cloud_attrib_iter(mesh_, VERTEX);
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    // Peeking is optional: attrib_iter_next has to find the next entry by itself when has_next was
    // not called first.
    seen.insert(next_name(*iter));
  }
  EXPECT_EQ(seen, names_);
  expect_not_found(*iter);
}

TEST_F(ThreeAttributes, RepeatedPeeksSkipNothing) {
  auto iter = point_cloud_attrib_iter(mesh_, VERTEX);
  std::vector<std::string> order;
  while (attrib_iter_has_next(*iter)) {
    // Three peeks now come before each step. If a peek used up an entry, fewer than three names
    // would be collected.
    EXPECT_TRUE(attrib_iter_has_next(*iter));
    EXPECT_TRUE(attrib_iter_has_next(*iter));
    order.push_back(next_name(*iter));
  }
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), names_);

  // A second walk of the same dictionary visits the entries in the same storage order.
  auto again = point_cloud_attrib_iter(mesh_, VERTEX);
  for (const std::string& name : order) {
    EXPECT_EQ(next_name(*again), name);
  }
}

TEST_F(ThreeAttributes, PeekingTheEndThenNextFails) {
  auto iter = point_cloud_attrib_iter(mesh_, VERTEX);
  for (int i = 0; i < 3; ++i) {
    next_name(*iter);
  }
  // The last entry was taken by attrib_iter_next, so the end is first met by a peek here, and the
  // failing calls below must cope with that remembered state.
  EXPECT_FALSE(attrib_iter_has_next(*iter));
  EXPECT_FALSE(attrib_iter_has_next(*iter));
  expect_not_found(*iter);
  expect_not_found(*iter);
}

TEST_F(ThreeAttributes, AHandleOutlivesItsIterator) {
  auto iter = point_cloud_attrib_iter(mesh_, VERTEX);
  auto handle = attrib_iter_next(*iter).take_value();
  // Looked up apart from the iterator, to show that the handle points at the attribute stored in
  // the dictionary and not at a copy.
  const Attribute* attribute = attrib_dict_find(mesh_.vertex_attribs, attrib_name(*handle));
  iter.reset();
  EXPECT_EQ(handle->attribute, attribute);
  EXPECT_EQ(handle->location, VERTEX);
  EXPECT_EQ(attrib_data_type(*handle), AttribDataType::F64);
  EXPECT_EQ(names_.count(std::string(attrib_name(*handle))), 1u);
}

TEST(AttribHandle, NameIsAnExactCopy) {
  PolyMesh mesh;
  add_numeric<std::int8_t, 1>(mesh.face_attribs, "", {});
  // The length is given because the name contains a zero byte: n, 0, m, e and 0xff make 5 bytes. A
  // plain C string would stop after the n.
  add_numeric<std::int8_t, 1>(mesh.face_vertex_attribs, std::string_view("n\0me\xff", 5), {});

  auto empty = attrib_iter_next(*polymesh_attrib_iter(mesh, FACE)).take_value();
  EXPECT_EQ(attrib_name(*empty).size(), 0u);
  // An empty name reserves no storage.
  EXPECT_EQ(empty->name.capacity(), 0u);
  EXPECT_EQ(empty->location, FACE);

  auto odd = attrib_iter_next(*polymesh_attrib_iter(mesh, FACEVERTEX)).take_value();
  EXPECT_EQ(attrib_name(*odd), std::string_view("n\0me\xff", 5));
  EXPECT_EQ(odd->name.capacity(), 5u);
  AttribDictCursor cursor;
  // Equal bytes at a different address show that the handle owns its copy of the name and does not
  // point into the dictionary.
  EXPECT_NE(attrib_name(*odd).data(),
            attrib_dict_next(mesh.face_vertex_attribs, cursor)->name().data());
  EXPECT_EQ(odd->location, FACEVERTEX);
}

TEST(DataType, EveryNumericIdentityGivesItsComponentType) {
  testing::for_each_numeric_element_type([](auto type) {
    using T = typename decltype(type)::Component;
    constexpr std::size_t K = decltype(type)::kK;
    SCOPED_TRACE(testing::ElementTypeNames::GetName<decltype(type)>(0));
    // The cast works only while the numeric codes of AttribDataType match those of Component;
    // CodesAreTheBoundaryBytes pins the first five.
    const auto expected = static_cast<AttribDataType>(component_of<T>());
    const Attribute attribute = new_direct_attribute<T, K>(Vec<Tuple<T, K>>());
    EXPECT_EQ(attrib_data_type(handle_on(attribute)), expected);
    if constexpr (K == 1) {
      // The 1-tuple identity, which nothing makes, is the same type to the host side.
      const Attribute one_tuple =
          testing::retyped_attribute<T, 1>({T{1}}, one_tuple_type_id(component_of<T>()));
      EXPECT_EQ(attrib_data_type(handle_on(one_tuple)), expected);
    }
  });
}

TEST(DataType, StringsAndTheRest) {
  const Attribute strings = new_shared_string_attribute(2, byte_string_copy("x"));
  EXPECT_EQ(attrib_data_type(handle_on(strings)), AttribDataType::STRING);

  // Direct shared text is still text; the location plays no part.
  const Attribute direct = testing::direct_text_attribute<1>({{"a"}});
  AttribHandle handle = handle_on(direct);
  handle.location = kEmptyAttribLocation;
  EXPECT_EQ(attrib_data_type(handle), AttribDataType::STRING);

  const Attribute text_pairs = testing::direct_text_attribute<2>({{"a", "b"}});
  // Only single texts count as STRING. A tuple of texts has an identity of its own and falls to
  // UNSUPPORTED, like the unknown identity below.
  EXPECT_EQ(attrib_data_type(handle_on(text_pairs)), AttribDataType::UNSUPPORTED);
  const Attribute unknown = testing::retyped_attribute<std::int32_t, 3>({}, ElementTypeId{42});
  EXPECT_EQ(attrib_data_type(handle_on(unknown)), AttribDataType::UNSUPPORTED);
}

// The numbers are spelled out because they cross the boundary as bytes: reordering the enumerators
// would still compile but change what the other side reads.
TEST(DataType, CodesAreTheBoundaryBytes) {
  EXPECT_EQ(static_cast<int>(AttribDataType::I8), 0);
  EXPECT_EQ(static_cast<int>(AttribDataType::I32), 1);
  EXPECT_EQ(static_cast<int>(AttribDataType::I64), 2);
  EXPECT_EQ(static_cast<int>(AttribDataType::F32), 3);
  EXPECT_EQ(static_cast<int>(AttribDataType::F64), 4);
  EXPECT_EQ(static_cast<int>(AttribDataType::STRING), 5);
  EXPECT_EQ(static_cast<int>(AttribDataType::UNSUPPORTED), 6);
}

}  // namespace
}  // namespace tessaly
