// Lookup and insertion in an attribute dictionary and in the text cache, over table sizes from
// 16 to 64Ki entries: the time per operation should stay flat as the table grows.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tessaly/bench_main/bench_main.h"

#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/value_cache.h"

namespace tessaly {
namespace {

// Builds `count` distinct names, "attribute_0" to "attribute_<count - 1>". The dictionary
// benchmarks rely on their being distinct, because attrib_dict_insert_new is fatal on a name
// already present.
std::vector<std::string> names(std::size_t count) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < count; ++i) {
    result.push_back("attribute_" + std::to_string(i));
  }
  return result;
}

// One float tuple of one component, so that the attribute's own data stays the same small size at
// every table size.
Attribute small_attribute() {
  return new_direct_attribute<float, 1>(Vec<float>::filled(1, 0.0f));
}

// The dictionary is filled before the timed loop, so the time covers lookups alone.
void DictFindHit(benchmark::State& state) {
  const std::vector<std::string> keys = names(static_cast<std::size_t>(state.range(0)));
  AttribDict dict;
  for (const std::string& key : keys) {
    attrib_dict_insert_new(dict, byte_string_copy(key), small_attribute());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(attrib_dict_find(dict, keys[i]));
    // Steps through the keys in insertion order and wraps without a division: with 16 keys, 15 is
    // followed by 0. The index stays valid because the smallest range is 16, so `keys` is never
    // empty.
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
}
// Runs at 16, 64, 512, 4096, 32768 and 65536 entries: both ends of the range and the powers of 8
// between them.
BENCHMARK(DictFindHit)->RangeMultiplier(8)->Range(16, 1 << 16);

void DictFindMiss(benchmark::State& state) {
  const std::vector<std::string> keys = names(static_cast<std::size_t>(state.range(0)));
  AttribDict dict;
  for (const std::string& key : keys) {
    attrib_dict_insert_new(dict, byte_string_copy(key), small_attribute());
  }
  // Lacks the "attribute_" prefix that names() gives every key, so it can match none of them.
  const std::string absent = "not_there";
  for (auto _ : state) {
    benchmark::DoNotOptimize(attrib_dict_find(dict, absent));
  }
}
BENCHMARK(DictFindMiss)->RangeMultiplier(8)->Range(16, 1 << 16);

// Filling a dictionary of n entries; divide by n for the cost of one insert.
void DictFill(benchmark::State& state) {
  const std::vector<std::string> keys = names(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Constructed inside the timed loop, so each fill starts without storage and its time includes
    // every growth of the table and the dictionary's destruction.
    AttribDict dict;
    for (const std::string& key : keys) {
      const AttribNameHash hash = attrib_dict_hash_name(dict, key);
      if (attrib_dict_find_hashed(dict, key, hash) == nullptr) {
        attrib_dict_make_room(dict);
        // The hash outlives a growth in the line before, since it depends on the dictionary's keys
        // and the name, not on the capacity.
        attrib_dict_insert_new_hashed(dict, hash, byte_string_copy(key), small_attribute());
      }
    }
    benchmark::DoNotOptimize(attrib_dict_len(dict));
  }
  // Each iteration inserts all n keys: 10 iterations at n = 512 count as 5120 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DictFill)->RangeMultiplier(8)->Range(16, 1 << 16);

void CacheFindHit(benchmark::State& state) {
  const std::vector<std::string> texts = names(static_cast<std::size_t>(state.range(0)));
  AttribValueCache cache;
  std::vector<SharedValue> probes;
  for (const std::string& text : texts) {
    value_cache_insert(cache, shared_value_new(shared_string_copy(text)));
    // Each probe is built apart from the value given to the cache, so a hit has to come from equal
    // text, not from passing the same object.
    probes.push_back(shared_value_new(shared_string_copy(text)));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value_cache_find(cache, probes[i]));
    i = i + 1 == probes.size() ? 0 : i + 1;
  }
}
BENCHMARK(CacheFindHit)->RangeMultiplier(8)->Range(16, 1 << 16);

constexpr const char* kFigures =
    "attrib_dict_bench: attribute dictionaries and the text cache, over N entries (16 to 64Ki).\n"
    "  DictFindHit/N, DictFindMiss/N  one lookup by name in a dictionary of N attributes, of a\n"
    "                   name it holds or not\n"
    "  DictFill/N       N attributes inserted into an empty dictionary, each after a lookup\n"
    "  CacheFindHit/N   one lookup of a text in a cache of N texts\n"
    "  Time, CPU        one lookup, or one whole fill (wall clock, process time): a lookup's\n"
    "                   time should stay flat as N grows\n"
    "  items_per_second inserts per second (DictFill)\n";

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  return tessaly::bench_main(argc, argv, tessaly::kFigures);
}
