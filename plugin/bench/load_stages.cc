// The load of one file in a fresh process, cut into its stages: the stream's getAll, the reader,
// the conversion into a mesh, the release of the parsed file and of the large blocks kept for
// reuse by the reader and the conversion, the host-side build, and the release of the tetrahedra
// and of the detail.
// A load in a new process pays for every page of memory it touches for the first time, which a
// benchmark that repeats the load in one process hides; run this program several times
// (tools/time_load.sh does) to see that cost.
//
// Usage: load_stages FILE   (--help: what the figures mean)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "GU/GU_Detail.h"
#include "UT/UT_IStream.h"
#include "UT/UT_WorkBuffer.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/pages/page_blocks.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point& start) {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - start).count();
  start = now;
  return ms;
}

constexpr const char* kUsage = "usage: load_stages FILE\n";

constexpr const char* kFigures =
    "Prints one line: the points and primitives loaded, then the milliseconds of each stage of\n"
    "one load of FILE as the plug-in runs it, in a fresh process:\n"
    "  getAll       the host stream's read of the whole file\n"
    "  read         parse_msh\n"
    "  convert      the node tags resolved into point numbers (the parsed file taken over)\n"
    "  free parsed  what is left of the parsed file released\n"
    "  free kept    the large blocks kept for reuse by the reader and the conversion released\n"
    "  build        the points and tetrahedra appended to the host detail\n"
    "  free mesh, free detail  the tetrahedra and the detail released\n"
    "  total        all of these, which the whole process pays for each page it touches first\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    std::fputs(kFigures, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "load_stages: one FILE, not %d arguments\n%s", argc - 1, kUsage);
    return 2;
  }
  if (argv[1][0] == '-' && argv[1][1] != '\0') {
    std::fprintf(stderr, "load_stages: unknown option %s\n%s", argv[1], kUsage);
    return 2;
  }
  Clock::time_point start = Clock::now();
  Clock::time_point first = start;
  // As the plug-in's load routine: freed large blocks serve later stages until the load ends.
  auto reuse = std::make_unique<tessaly::PageBlockReuse>();
  UT_IFStream stream;
  if (!stream.open(argv[1], UT_ISTREAM_BINARY)) {
    std::fprintf(stderr, "load_stages: cannot open %s\n", argv[1]);
    return 1;
  }
  UT_WorkBuffer bytes;
  if (!stream.getAll(bytes) || stream.isError()) {
    std::fprintf(stderr, "load_stages: cannot read %s\n", argv[1]);
    return 1;
  }
  const double get_all = ms_since(start);

  std::optional<tessaly::MshParseResult> parsed(tessaly::parse_msh(
      std::string_view(bytes.buffer(), static_cast<std::size_t>(bytes.length()))));
  if (!parsed->ok()) {
    std::fprintf(stderr, "load_stages: refused: %s\n", parsed->error()->message.c_str());
    return 1;
  }
  const double read = ms_since(start);
  // As the load routine: the conversion takes the parsed file over and releases what it keeps
  // not, so "free parsed" below only drops the emptied result.
  auto converted = tessaly::msh_tetrahedra_from_owned_msh(std::move(*parsed->parsed()));
  if (converted.is_err()) {
    std::fprintf(stderr, "load_stages: cannot convert %s\n", argv[1]);
    return 1;
  }
  auto mesh =
      std::make_unique<tessaly::MshTetrahedra<std::uint32_t>>(std::move(converted).take_value());
  const double convert = ms_since(start);
  parsed.reset();
  const double release_parsed = ms_since(start);
  // As the load routine: what is kept goes back before the host builds.
  reuse.reset();
  const double release_kept = ms_since(start);

  auto detail = std::make_unique<GU_Detail>();
  if (!tessaly::add_tetrahedron_blocks_to_detail(*detail, mesh->positions, mesh->cell_counts,
                                                 mesh->point_numbers)) {
    std::fprintf(stderr, "load_stages: the host builder refused %s\n", argv[1]);
    return 1;
  }
  const double build = ms_since(start);
  const long long points = detail->getNumPoints();
  const long long prims = detail->getNumPrimitives();
  mesh.reset();
  const double release_mesh = ms_since(start);
  detail.reset();
  const double release_detail = ms_since(start);
  const double total = ms_since(first);

  std::printf(
      "%lld points, %lld prims | getAll %6.1f  read %6.1f  convert %6.1f  free parsed %5.1f  "
      "free kept %5.1f  build %6.1f  free mesh %5.1f  free detail %5.1f | total %6.1f ms\n",
      points, prims, get_all, read, convert, release_parsed, release_kept, build, release_mesh,
      release_detail, total);
  return 0;
}
