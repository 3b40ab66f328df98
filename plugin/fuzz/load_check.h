// The checks of one whole load (bytes, load_msh_into_detail, a stand-in detail) that the
// whole-load fuzz target applies to every input and the data-file tests to every file.
//
// Why it looks like this. What a load must do is worked out from the reader's result by the
// plainest means there are, sharing nothing with the conversion but the reader: the node a tag
// names comes from an ordered map filled in file order, where the first listing of a tag stays
// (within a block as across blocks), and the points the tetrahedra use are counted by walking their
// tags. A file loads when the reader accepts it and every tag its tetrahedra name is listed (a file
// without tetrahedra loads as empty). The detail is read before and after the load through the
// kit's public queries alone and compared: a refused load leaves it as it was; an accepted one
// leaves what was there alone and appends one point per distinct node the tetrahedra name, in the
// order they first name them, at the node's position rounded to single precision, and one
// tetrahedron of four of those points per tetrahedron of the file, in file order. What the load
// leaves on the host's error manager is checked too: one error for a refusal, one warning for a
// file without tetrahedra, nothing otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GA/GA_Types.h"
#include "UT/UT_Error.h"

class GU_Detail;

namespace tessaly {

// What the detail holds before a load.
enum class StartDetail : std::uint8_t {
  Empty,     // nothing
  Geometry,  // five points, a tetrahedron, a triangle and an integer point attribute
  Gapped,    // the same with a point and a primitive destroyed: offsets and indices differ
  Double,    // nothing, with positions kept in double precision
};
inline constexpr StartDetail kStartDetails[] = {StartDetail::Empty, StartDetail::Geometry,
                                                StartDetail::Gapped, StartDetail::Double};
const char* start_detail_name(StartDetail start);

// A new detail holding the start geometry.
std::unique_ptr<GU_Detail> make_start_detail(StartDetail start);

// The start detail the fuzz target uses for an input of `size` bytes: chosen by the size, so
// that every input comes with one, the same each time, and mutations change it.
StartDetail start_detail_for(std::size_t size);

// What the load of a file must do, from the reader's result.
struct ExpectedLoad {
  bool loads = false;
  // Four per tetrahedron, in file order (when it loads).
  std::vector<std::uint64_t> tetrahedron_tags;
  // The x, y, z of the node each listed tag names.
  std::map<std::uint64_t, std::array<double, 3>> nodes;
};
ExpectedLoad expected_load(std::string_view bytes);

// A detail as its public queries show it, elements in index order.
struct PointState {
  GA_Offset offset;
  std::array<double, 3> position;  // getPos3D
  bool operator==(const PointState& other) const;
};
struct PrimitiveState {
  GA_Offset offset;
  int type;
  std::vector<GA_Offset> vertices;
  std::vector<GA_Offset> points;  // of each vertex, GA_INVALID_OFFSET for none
  bool operator==(const PrimitiveState& other) const;
};
struct DetailState {
  GA_Offset point_offsets = GA_Offset(0);
  GA_Offset vertex_offsets = GA_Offset(0);
  GA_Offset primitive_offsets = GA_Offset(0);
  GA_Size vertices = 0;
  std::vector<PointState> points;
  std::vector<PrimitiveState> primitives;
  // "owner name" of every attribute, and the values of the integer point attribute "id" of
  // every point that has one.
  std::vector<std::string> attributes;
  std::vector<std::int64_t> point_ids;
  bool operator==(const DetailState& other) const;
};
DetailState detail_state(const GU_Detail& detail);

// Whether a load that returned `loaded` and turned `before` into `after` did what `expected`
// says. Empty when it did, otherwise the first thing that is wrong.
std::string check_outcome(const ExpectedLoad& expected, bool loaded, const DetailState& before,
                          const DetailState& after);

// A message a load left on the host's error manager.
struct Message {
  UT_ErrorSeverity severity;
  std::string text;
};

// Whether a load that should do what `expected` says left the right messages. Empty when it
// did, otherwise what is wrong.
std::string check_messages(const ExpectedLoad& expected, const std::vector<Message>& messages);

// Loads `bytes` into a new start detail and checks the outcome and the messages. Clears the
// host's error manager before and after the load.
std::string check_whole_load(std::string_view bytes, StartDetail start);

}  // namespace tessaly
