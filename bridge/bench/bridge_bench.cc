// The load path's builder on the size of a large file: two million tetrahedra (a grid of cubes
// cut into six tetrahedra each) appended to a fresh host detail, and the read-outs it makes,
// alone. Reports tetrahedra per second.
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "tessaly/bench_main/bench_main.h"

#include <GU/GU_Detail.h>

#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/bridge/mesh_side/mesh_readout.h"
#include "tessaly/chunked/cell_blocks.h"

namespace tessaly {
namespace {

// A tetrahedral mesh of n x n x n cubes, six tetrahedra per cube, in `blocks` blocks of equal
// size (as a file's element blocks).
std::unique_ptr<UnstructuredMesh> cube_grid(std::uint64_t n, std::uint64_t blocks) {
  auto mesh = std::make_unique<UnstructuredMesh>();
  // A cube edge count of n needs n + 1 vertices per axis, so 70 cubes give 71 per axis and 71^3 =
  // 357,911 positions.
  const std::uint64_t side = n + 1;
  mesh->positions = Vec<Position>::with_capacity(side * side * side);
  // x runs fastest, then y, then z. The index formula below relies on this order, so the two must
  // change together.
  for (std::uint64_t z = 0; z < side; ++z) {
    for (std::uint64_t y = 0; y < side; ++y) {
      for (std::uint64_t x = 0; x < side; ++x) {
        mesh->positions.push_back({0.1 * static_cast<double>(x), 0.1 * static_cast<double>(y),
                                   0.1 * static_cast<double>(z)});
      }
    }
  }
  // Index of the vertex at grid point (x, y, z) in push order; with side 71, (1, 2, 3) gives 1 +
  // 71 * (2 + 71 * 3) = 15,266.
  const auto at = [side](std::uint64_t x, std::uint64_t y, std::uint64_t z) {
    return x + side * (y + side * z);
  };
  // 24 is six tetrahedra of four corners per cube: 8,232,000 indices for n = 70.
  Vec<std::uint64_t> indices = Vec<std::uint64_t>::with_capacity(24 * n * n * n);
  for (std::uint64_t z = 0; z < n; ++z) {
    for (std::uint64_t y = 0; y < n; ++y) {
      for (std::uint64_t x = 0; x < n; ++x) {
        // Corners 0 to 3 go round the cube's face at z, and 4 to 7 lie above them in the same
        // order at z + 1.
        const std::uint64_t c[8] = {
            at(x, y, z),     at(x + 1, y, z),     at(x + 1, y + 1, z),     at(x, y + 1, z),
            at(x, y, z + 1), at(x + 1, y, z + 1), at(x + 1, y + 1, z + 1), at(x, y + 1, z + 1)};
        // The six tetrahedra around the diagonal c0-c6.
        const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        for (const auto& tet : tets) {
          for (int k : tet) {
            indices.push_back(c[k]);
          }
        }
      }
    }
  }
  // Taken before the index list is moved away below.
  const std::uint64_t tets = indices.size() / 4;
  Vec<std::uint64_t> sizes = Vec<std::uint64_t>::filled(blocks, 4);
  // `blocks` must be at least 1: it is the divisor here, and the next line indexes the last block.
  Vec<std::uint64_t> counts = Vec<std::uint64_t>::filled(blocks, tets / blocks);
  // The last block takes the remainder, so the counts always add up to the index list. 1 and 16
  // blocks divide evenly (16 * 128,625 = 2,058,000); 11 would leave 10 extra cells.
  counts[blocks - 1] += tets % blocks;
  mesh->cells = cell_blocks_from_counts(sizes, counts, std::move(indices));
  mesh->block_types = Vec<CellType>::filled(blocks, CellType::Tetrahedron);
  return mesh;
}

// 70^3 cubes: 2,058,000 tetrahedra over 357,911 vertices.
constexpr std::uint64_t kCubes = 70;

void AddUnstructuredMeshToDetail(benchmark::State& state) {
  const auto mesh = cube_grid(kCubes, static_cast<std::uint64_t>(state.range(0)));
  for (auto _ : state) {
    // Loading appends, so a detail kept between iterations would grow with each one; a new one is
    // made with the clock stopped.
    state.PauseTiming();
    auto detail = std::make_unique<GU_Detail>();
    state.ResumeTiming();
    add_unstructured_mesh_to_detail(*detail, *mesh);
    benchmark::DoNotOptimize(detail->getNumPrimitives());
    // The detail is freed here, rather than at the end of the scope, to keep its destruction out
    // of the timing.
    state.PauseTiming();
    detail.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(cell_blocks_cell_count(mesh->cells)));
}
BENCHMARK(AddUnstructuredMeshToDetail)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void UnstructuredReadouts(benchmark::State& state) {
  const auto mesh = cube_grid(kCubes, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(unstructured_mesh_positions(*mesh).data());
    benchmark::DoNotOptimize(unstructured_mesh_indices(*mesh).data());
    benchmark::DoNotOptimize(unstructured_mesh_block_counts(*mesh).data());
    benchmark::DoNotOptimize(unstructured_mesh_block_sizes(*mesh).data());
    benchmark::DoNotOptimize(unstructured_mesh_block_codes(*mesh).data());
  }
  // Each pass counts a tetrahedron once, though five read-outs run.
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(cell_blocks_cell_count(mesh->cells)));
}
BENCHMARK(UnstructuredReadouts)->Unit(benchmark::kMillisecond);

// The mesh sizes are typed into this text, so a change of kCubes has to be repeated here.
constexpr const char* kFigures =
    "bridge_bench: an UnstructuredMesh of 2,058,000 tetrahedra over 357,911 vertices (70^3\n"
    "cubes of 6) and the host side.\n"
    "  AddUnstructuredMeshToDetail/B  the mesh, in B blocks of cells, appended to a fresh host\n"
    "                  detail (making and freeing the detail are not timed)\n"
    "  UnstructuredReadouts           the five read-outs that build makes, alone\n"
    "  Time, CPU       one build or one set of read-outs (wall clock, process time)\n"
    "  items_per_second  tetrahedra per second\n";

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  return tessaly::bench_main(argc, argv, tessaly::kFigures);
}
