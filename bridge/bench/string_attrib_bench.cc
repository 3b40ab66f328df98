// A string attribute added through the mesh-side string entry, as the host-to-mesh capture adds
// one: 2 million elements (the vertices of a TetMesh) naming a few distinct texts, once on a
// fresh mesh (every text is new to it) and once on a mesh that already holds the texts (an
// earlier attribute named them). Beside the time, each run reports the heap blocks one add
// makes (`allocs`, counted by this program's global operator new) and their bytes: they should
// follow the distinct texts new to the mesh, not the elements. The attribute's element buffer
// is a large page block in an unsanitized build and is not in the count.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "tessaly/bench_main/bench_main.h"

#include "tessaly/bridge/mesh_side/add_entries.h"
#include "tessaly/testing/counting_allocator.h"

namespace tessaly {
namespace {

using testing::AllocationCount;
using testing::count_allocations;

std::unique_ptr<TetMesh> mesh_of(std::uint64_t vertices) {
  auto mesh = std::make_unique<TetMesh>();
  mesh->positions = Vec<Position>::filled(vertices, Position{0.0, 0.0, 0.0});
  return mesh;
}

// The string list and index list of `elements` elements naming `distinct` texts in turn.
struct StringLists {
  std::vector<std::string> storage;
  std::vector<std::string_view> strings;
  std::vector<std::int64_t> indices;

  StringLists(std::uint64_t elements, std::uint64_t distinct) {
    for (std::uint64_t t = 0; t < distinct; ++t) {
      storage.push_back("material_" + std::to_string(t));
    }
    strings.assign(storage.begin(), storage.end());
    indices.resize(elements);
    for (std::uint64_t i = 0; i < elements; ++i) {
      indices[i] = static_cast<std::int64_t>(i % distinct);
    }
  }

  void add(TetMesh& mesh, std::string_view name) const {
    tetmesh_add_string_attrib(mesh, AttribLocation::VERTEX, name, 1,
                              {strings.data(), strings.size()}, {indices.data(), indices.size()});
  }
};

// Arguments: elements, distinct texts, whether the mesh holds the texts already (0 or 1).
void StringAttribAdd(benchmark::State& state) {
  const auto elements = static_cast<std::uint64_t>(state.range(0));
  const auto distinct = static_cast<std::uint64_t>(state.range(1));
  const bool cached = state.range(2) != 0;
  const StringLists lists(elements, distinct);
  AllocationCount total;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TetMesh> mesh = mesh_of(elements);
    if (cached) {
      lists.add(*mesh, "earlier");
    }
    state.ResumeTiming();
    const AllocationCount add = count_allocations([&] { lists.add(*mesh, "material"); });
    total.blocks += add.blocks;
    total.bytes += add.bytes;
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(total.blocks) / runs;
  state.counters["alloc_bytes"] = static_cast<double>(total.bytes) / runs;
  state.counters["allocs_per_elem"] =
      static_cast<double>(total.blocks) / runs / static_cast<double>(elements);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StringAttribAdd)
    ->ArgNames({"elements", "texts", "cached"})
    ->ArgsProduct({{20'000, 2'000'000}, {1, 4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

constexpr const char* kFigures =
    "string_attrib_bench: a string attribute added through the mesh-side string entry.\n"
    "  StringAttribAdd/elements:E/texts:T/cached:C  E elements naming T distinct texts in turn,\n"
    "                   on a fresh mesh (C 0) or on one that holds the texts already (C 1)\n"
    "  Time, CPU        one add (making and freeing the mesh are not timed)\n"
    "  allocs, alloc_bytes  the heap blocks one add makes and their bytes: they should follow\n"
    "                   the texts new to the mesh, not E (the element buffer, a large page block\n"
    "                   in an unsanitized build, is not counted)\n"
    "  allocs_per_elem  allocs divided by E\n"
    "  items_per_second elements per second\n";

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  return tessaly::bench_main(argc, argv, tessaly::kFigures);
}
