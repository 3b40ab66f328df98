/*
 * Judges one load by computing separately what it should do and comparing snapshots of the detail
 * taken on either side of it. check_whole_load drives the sequence: it builds a start detail,
 * snapshots it, derives the expectation from the bytes, runs the load, then passes both snapshots
 * to check_outcome and the collected messages to check_messages. The snapshots hold plain values,
 * so the first one stays valid while the load changes the detail. A verdict is a string that is
 * empty when nothing is wrong, and the first failed check ends the comparison.
 */
#include "load_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "GA/GA_ATINumeric.h"
#include "GA/GA_Handle.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GEO/GEO_PolyCounts.h"
#include "GEO/GEO_PrimPoly.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"
#include "UT/UT_ErrorManager.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/plugin/msh_load.h"

namespace tessaly {
namespace {

constexpr std::uint8_t kTetrahedronType = 4;

// Builds five points whose offsets run on from the first one, so a corner number is also a
// distance from that offset. The tetrahedron takes corners 0 to 3 and the triangle 1, 2 and 4, so
// the two share points 1 and 2. The "id" values 100 to 104 tell the points apart independently of
// their positions. The tetrahedron is built first, which make_start_detail relies on when it
// destroys primitive index 0.
void add_start_geometry(GU_Detail& detail) {
  const GA_Offset first = detail.appendPointBlock(5);
  const double corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1.5, 2.25, 1e30}};
  for (int i = 0; i < 5; ++i) {
    detail.setPos3(first + i, UT_Vector3D(corners[i][0], corners[i][1], corners[i][2]));
  }
  const int tetrahedron[4] = {0, 1, 2, 3};
  GEO_PrimTetrahedron::buildBlock(&detail, first, 5, 1, tetrahedron);
  GEO_PolyCounts triangle;
  triangle.append(3);
  const int corners_of_triangle[3] = {1, 2, 4};
  GEO_PrimPoly::buildBlock(&detail, first, 5, triangle, corners_of_triangle);
  GA_RWHandleI id(detail.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "id", 1));
  for (int i = 0; i < 5; ++i) {
    id.set(first + i, 0, 100 + i);
  }
}

// Plain == calls NaN different from itself, so an untouched NaN coordinate would be reported as a
// change. Here two NaNs match, as do 0.0 and -0.0; everything else needs exact equality, with no
// tolerance.
bool same_number(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

// The value a node's coordinate must have in the detail: rounded to single precision, whatever
// the storage of P.
double as_loaded(double coordinate) {
  // For example, 0.1 becomes about 0.10000000149, and that is the value expected even in the
  // Double start detail, which could hold 0.1 more closely.
  return static_cast<double>(static_cast<float>(coordinate));
}

// The number counts from 0 among the points the load added, not among all points of the detail.
std::string describe_point(std::size_t i) {
  return "new point " + std::to_string(i);
}

std::string describe_primitive(std::size_t t) {
  return "new primitive " + std::to_string(t);
}

}  // namespace

const char* start_detail_name(StartDetail start) {
  switch (start) {
    case StartDetail::Empty:
      return "Empty";
    case StartDetail::Geometry:
      return "Geometry";
    case StartDetail::Gapped:
      return "Gapped";
    case StartDetail::Double:
      return "Double";
  }
  return "?";
}

std::unique_ptr<GU_Detail> make_start_detail(StartDetail start) {
  auto detail = std::make_unique<GU_Detail>();
  // The storage is switched while the detail has no points yet.
  if (start == StartDetail::Double) {
    GA_ATINumeric::cast(detail->getP())->setStorage(GA_STORE_REAL64);
  }
  if (start == StartDetail::Geometry || start == StartDetail::Gapped) {
    add_start_geometry(*detail);
  }
  if (start == StartDetail::Gapped) {
    // The tetrahedron's vertices and the triangle's second point go: every map has a vacancy,
    // and the triangle keeps a vertex without a point.
    detail->destroyPrimitiveOffset(detail->primitiveOffset(GA_Index(0)));
    // With no point destroyed before this, index 1 is still the point at (1, 0, 0). Four live
    // points then remain over a range of five offsets, and their ids are 100, 102, 103 and 104.
    detail->destroyPointOffset(detail->pointOffset(GA_Index(1)));
  }
  return detail;
}

// The remainder by the number of start details picks the entry: of the four, size 0 gives Empty, 5
// gives Geometry, 6 gives Gapped and 7 gives Double.
StartDetail start_detail_for(std::size_t size) {
  return kStartDetails[size % (sizeof kStartDetails / sizeof kStartDetails[0])];
}

// The result starts as a refusal, and loads turns true only after every tetrahedron tag has been
// found, so each early return means the load must fail. All nodes are collected before any element
// is looked at, so a tag may be listed in any node block.
ExpectedLoad expected_load(std::string_view bytes) {
  ExpectedLoad expected;
  const MshParseResult result = parse_msh(bytes);
  const ParsedMsh* parsed = result.parsed();
  if (parsed == nullptr) {
    return expected;
  }
  // A file without $Nodes lists no node, and one without $Elements has no tetrahedra.
  const MshNodeSection no_nodes;
  const MshNodeSection& nodes = parsed->nodes ? *parsed->nodes : no_nodes;
  for (const MshNodeBlock& block : nodes.blocks()) {
    for (std::uint64_t i = 0; i < block.node_count; ++i) {
      // A sequential block gives only its first tag: with first_tag 10, node 2 has tag 12. The
      // tags array is read only for the other blocks.
      const std::uint64_t tag = block.sequential_tags ? block.first_tag + i : block.tags[i];
      const double* xyz = block.coordinates.data() + 3 * i;
      // Coordinates lie flat, three per node, so node 2 starts at entry 6. emplace leaves an
      // existing entry alone, which keeps the first position when a tag is listed twice.
      expected.nodes.emplace(tag, std::array<double, 3>{xyz[0], xyz[1], xyz[2]});
    }
  }
  const MshElementSection no_elements;
  for (const MshElementBlock& block :
       (parsed->elements ? *parsed->elements : no_elements).blocks()) {
    // Elements of other types are passed over before their tags are looked up, so an unlisted tag
    // in one of them does not make the load fail.
    if (block.element_type != kTetrahedronType) {
      continue;
    }
    for (const std::uint64_t tag : block.node_tags) {
      if (expected.nodes.count(tag) == 0) {
        expected.tetrahedron_tags.clear();
        return expected;
      }
      expected.tetrahedron_tags.push_back(tag);
    }
  }
  expected.loads = true;
  return expected;
}

// Positions go through same_number rather than the array's own ==, so that a NaN coordinate
// compares as unchanged. The vector comparison in DetailState and the std::equal over points in
// check_outcome both use this operator.
bool PointState::operator==(const PointState& other) const {
  return offset == other.offset && same_number(position[0], other.position[0]) &&
         same_number(position[1], other.position[1]) && same_number(position[2], other.position[2]);
}

bool PrimitiveState::operator==(const PrimitiveState& other) const {
  return offset == other.offset && type == other.type && vertices == other.vertices &&
         points == other.points;
}

bool DetailState::operator==(const DetailState& other) const {
  return point_offsets == other.point_offsets && vertex_offsets == other.vertex_offsets &&
         primitive_offsets == other.primitive_offsets && vertices == other.vertices &&
         points == other.points && primitives == other.primitives &&
         attributes == other.attributes && point_ids == other.point_ids;
}

// Elements are walked by index, which passes over destroyed ones, while the three offset counts
// cover the whole range including vacancies. check_outcome needs both: the lists to compare
// elements, the counts as the bound below which no new point or vertex may lie.
DetailState detail_state(const GU_Detail& detail) {
  DetailState state;
  state.point_offsets = detail.getNumPointOffsets();
  state.vertex_offsets = detail.getNumVertexOffsets();
  state.primitive_offsets = detail.getNumPrimitiveOffsets();
  state.vertices = detail.getNumVertices();
  const GA_ROHandleI id(&detail, GA_ATTRIB_POINT, "id");
  for (GA_Index i(0); i < GA_Index(detail.getNumPoints()); ++i) {
    const GA_Offset point = detail.pointOffset(i);
    const UT_Vector3D p = detail.getPos3D(point);
    state.points.push_back({point, {p.x(), p.y(), p.z()}});
    // A detail without the "id" attribute, such as the Empty and Double starts, leaves point_ids
    // empty.
    if (id.isValid()) {
      state.point_ids.push_back(id.get(point));
    }
  }
  for (GA_Index i(0); i < GA_Index(detail.getNumPrimitives()); ++i) {
    PrimitiveState primitive;
    primitive.offset = detail.primitiveOffset(i);
    primitive.type = detail.getPrimitiveTypeId(primitive.offset);
    for (GA_Size v = 0; v < detail.getPrimitiveVertexCount(primitive.offset); ++v) {
      const GA_Offset vertex = detail.getPrimitiveVertexOffset(primitive.offset, v);
      primitive.vertices.push_back(vertex);
      primitive.points.push_back(detail.vertexPoint(vertex));
    }
    state.primitives.push_back(std::move(primitive));
  }
  for (const GA_AttributeOwner owner :
       {GA_ATTRIB_VERTEX, GA_ATTRIB_POINT, GA_ATTRIB_PRIMITIVE, GA_ATTRIB_DETAIL}) {
    for (const GA_AttributeScope scope : {GA_SCOPE_PUBLIC, GA_SCOPE_PRIVATE, GA_SCOPE_GROUP}) {
      for (GA_AttributeDict::iterator it = detail.getAttributeDict(owner).begin(scope); !it.atEnd();
           ++it) {
        state.attributes.push_back(std::to_string(static_cast<int>(owner)) + " " +
                                   std::to_string(static_cast<int>(scope)) + " " +
                                   it.name().c_str());
      }
    }
  }
  // A dictionary is walked in no fixed order.
  std::sort(state.attributes.begin(), state.attributes.end());
  return state;
}

// The order of the checks matters: later ones index and subtract on the strength of earlier ones.
// Once the old elements are known to be an unchanged prefix, whatever follows them in index order
// counts as new.
std::string check_outcome(const ExpectedLoad& expected, bool loaded, const DetailState& before,
                          const DetailState& after) {
  if (loaded != expected.loads) {
    return loaded ? "the load succeeded where it must be refused"
                  : "the load was refused where it must succeed";
  }
  if (!loaded) {
    return after == before ? "" : "a refused load changed the detail";
  }

  // What was there stays, at the same offsets.
  if (after.attributes != before.attributes) {
    return "the load changed the detail's attributes";
  }
  // The size test must come first, because this form of std::equal reads as many elements from the
  // second range as the first one has.
  if (after.points.size() < before.points.size() ||
      !std::equal(before.points.begin(), before.points.end(), after.points.begin())) {
    return "the load changed a point that was there before";
  }
  if (after.point_ids.size() < before.point_ids.size() ||
      !std::equal(before.point_ids.begin(), before.point_ids.end(), after.point_ids.begin())) {
    return "the load changed an attribute value of a point that was there before";
  }
  if (after.primitives.size() < before.primitives.size() ||
      !std::equal(before.primitives.begin(), before.primitives.end(), after.primitives.begin())) {
    return "the load changed a primitive that was there before";
  }

  // The new points: appended after every offset in use, one per distinct node named, in the
  // order of first naming, at that node's position.
  std::map<GA_Offset, std::size_t> new_point_number;  // by offset: 0 for the first new point
  for (std::size_t i = before.points.size(); i < after.points.size(); ++i) {
    // The bound is the full offset range, so filling a vacancy is refused too: in the Gapped
    // start, a new point at the destroyed point's offset fails here although no live point is
    // there.
    if (after.points[i].offset < before.point_offsets) {
      return describe_point(i - before.points.size()) + " took an offset that was in use";
    }
    new_point_number[after.points[i].offset] = i - before.points.size();
  }
  const std::size_t tetrahedra = expected.tetrahedron_tags.size() / 4;
  // The subtraction cannot wrap, since a shrunken primitive list has already been reported.
  if (after.primitives.size() - before.primitives.size() != tetrahedra) {
    return std::to_string(after.primitives.size() - before.primitives.size()) +
           " new primitives for " + std::to_string(tetrahedra) + " tetrahedra";
  }
  // These two are inverses, built together as tags are first met. Tetrahedra with tags 10 20 30 40
  // and 20 30 40 50 number the tags 0 to 4, so the second must use new points 1, 2, 3 and 4.
  std::map<std::uint64_t, std::size_t> point_of_tag;  // by tag: the new point number
  std::vector<std::uint64_t> tag_of_point;            // by new point number
  std::set<GA_Offset> new_vertices;
  for (std::size_t t = 0; t < tetrahedra; ++t) {
    const PrimitiveState& primitive = after.primitives[before.primitives.size() + t];
    if (primitive.type != GA_PRIMTETRAHEDRON || primitive.vertices.size() != 4) {
      return describe_primitive(t) + " is not a tetrahedron of four vertices";
    }
    for (std::size_t k = 0; k < 4; ++k) {
      const GA_Offset vertex = primitive.vertices[k];
      // The insert fails for a vertex already seen, whether in an earlier new tetrahedron or in
      // this one.
      if (vertex < before.vertex_offsets || !new_vertices.insert(vertex).second) {
        return describe_primitive(t) + " has a vertex that another primitive has";
      }
      const auto found = new_point_number.find(primitive.points[k]);
      // A point from before the load, or no point at all, is not in the map and ends up here.
      if (found == new_point_number.end()) {
        return describe_primitive(t) + " uses a point that is not a new live point";
      }
      const std::uint64_t tag = expected.tetrahedron_tags[4 * t + k];
      // For a tag met before, emplace changes nothing and returns the number it was first given.
      const auto [named, first_time] = point_of_tag.emplace(tag, tag_of_point.size());
      if (first_time) {
        tag_of_point.push_back(tag);
      }
      if (named->second != found->second) {
        return describe_primitive(t) + " vertex " + std::to_string(k) + " uses new point " +
               std::to_string(found->second) + " where its node is new point " +
               std::to_string(named->second);
      }
    }
  }
  // Every named tag has matched a new point by now, so a difference means the load added points
  // that no tetrahedron uses.
  if (new_point_number.size() != tag_of_point.size()) {
    return std::to_string(new_point_number.size()) + " new points for " +
           std::to_string(tag_of_point.size()) + " distinct nodes";
  }
  for (std::size_t i = 0; i < tag_of_point.size(); ++i) {
    // The lookup cannot miss: expected_load keeps tetrahedron tags only when all of them are in
    // nodes.
    const std::array<double, 3>& node = expected.nodes.at(tag_of_point[i]);
    const std::array<double, 3>& position = after.points[before.points.size() + i].position;
    for (int c = 0; c < 3; ++c) {
      if (!same_number(position[c], as_loaded(node[c]))) {
        return describe_point(i) + " is not at its node's position";
      }
    }
  }
  // Catches vertices added outside the new tetrahedra, which the walk over primitives does not
  // see.
  if (after.vertices != before.vertices + static_cast<GA_Size>(4 * tetrahedra)) {
    return "the vertex count does not grow by four per tetrahedron";
  }
  return "";
}

std::string check_messages(const ExpectedLoad& expected, const std::vector<Message>& messages) {
  const bool one_with_text = messages.size() == 1 && !messages[0].text.empty();
  // Refusal is tested first because a refused load also has no tetrahedron tags and would
  // otherwise be asked for a warning.
  if (!expected.loads) {
    return one_with_text && messages[0].severity == UT_ERROR_ABORT
               ? ""
               : "a refused load must leave one error that says why";
  }
  if (expected.tetrahedron_tags.empty()) {
    return one_with_text && messages[0].severity == UT_ERROR_WARNING
               ? ""
               : "a load without tetrahedra must leave one warning that says so";
  }
  return messages.empty() ? "" : "a load that adds tetrahedra must leave no message";
}

std::string check_whole_load(std::string_view bytes, StartDetail start) {
  const std::unique_ptr<GU_Detail> detail = make_start_detail(start);
  const DetailState before = detail_state(*detail);
  const ExpectedLoad expected = expected_load(bytes);
  // The stand-in keeps one error manager for the process: it starts each load empty, and is
  // left empty, so that a long run of loads does not grow it.
  UT_ErrorManager& manager = *UTgetErrorManager();
  manager.clearStandInEntries();
  const bool loaded = load_msh_into_detail(*detail, bytes);
  std::vector<Message> messages;
  for (int i = 0; i < manager.getStandInEntryCount(); ++i) {
    // Severity and text are copied out here, before the manager is cleared again.
    messages.push_back({manager.getStandInSeverity(i), manager.getStandInMessage(i)});
  }
  manager.clearStandInEntries();
  const std::string wrong = check_outcome(expected, loaded, before, detail_state(*detail));
  // Messages are judged only when the geometry is right, so a wrong outcome is the one reported.
  return wrong.empty() ? check_messages(expected, messages) : wrong;
}

}  // namespace tessaly
