/*
 * Exercises the attribute dictionary through its free functions: exact lookup, insertion, growth,
 * walking and dropping. Small helpers store a one-element attribute whose integer acts as a tag,
 * so a test can tell which entry a lookup returned. The last tests compare walk orders, first
 * between dictionaries and then between processes. For the latter, an environment variable makes a
 * namespace-scope initializer turn a restarted copy of this program into a writer of its own walk
 * order, which the parent reads back from a file.
 */
#include "tessaly/meshlib/attrib_dict.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace tessaly {
namespace {

// A numeric attribute of one element holding `value`, to tell attributes apart.
Attribute tagged(std::int32_t value) {
  return new_direct_attribute<std::int32_t, 1>(Vec<std::int32_t>::filled(1, value));
}

// Reads the tag back with memcpy because the element is handed out as untyped bytes. Element 0
// must hold a 32-bit integer, as it does in attributes made by tagged.
std::int32_t tag_of(const Attribute& attribute) {
  std::int32_t value;
  std::memcpy(&value, attribute.elements().element(0), sizeof value);
  return value;
}

// The add operations' insert-if-absent: refuses a present name without changing anything.
Attribute* insert_if_absent(AttribDict& dict, std::string_view name, std::int32_t value) {
  // One hash serves both the lookup and the insertion, so it must not depend on the table size,
  // which attrib_dict_make_room may change in between.
  const AttribNameHash hash = attrib_dict_hash_name(dict, name);
  if (attrib_dict_find_hashed(dict, name, hash) != nullptr) {
    return nullptr;
  }
  // Room is made after the lookup has failed; made earlier, a refused name could still double the
  // table.
  attrib_dict_make_room(dict);
  return &attrib_dict_insert_new_hashed(dict, hash, byte_string_copy(name), tagged(value));
}

// Collects the names in table order by feeding one cursor back in until null comes out. The names
// are copied, so the result outlives the dictionary.
std::vector<std::string> walk(const AttribDict& dict) {
  std::vector<std::string> names;
  AttribDictCursor cursor;
  while (const AttribDictEntry* entry = attrib_dict_next(dict, cursor)) {
    names.emplace_back(entry->name());
  }
  return names;
}

std::vector<std::string> numbered_names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back("attr" + std::to_string(i));
  }
  return names;
}

TEST(AttribDict, NewDictionaryOwnsNothingAndFindsNothing) {
  AttribDict dict = new_attrib_dict();
  EXPECT_EQ(attrib_dict_len(dict), 0u);
  EXPECT_EQ(attrib_dict_capacity(dict), 0u);
  EXPECT_EQ(attrib_dict_find(dict, "P"), nullptr);
  EXPECT_EQ(attrib_dict_find(dict, ""), nullptr);
  EXPECT_TRUE(walk(dict).empty());
  drop_attrib_dict(dict);
  EXPECT_EQ(attrib_dict_capacity(dict), 0u);
}

TEST(AttribDict, NamesAreExactByteStrings) {
  AttribDict dict;
  // The length is given because construction from the literal alone would stop at the zero byte
  // and keep just "a".
  const std::string with_zero("a\0b", 3);
  const std::vector<std::string> names = {
      "P", "p", "", "Pa", with_zero, std::string("a\0c", 3), "\xff\xfe"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_NE(insert_if_absent(dict, names[i], static_cast<std::int32_t>(i)), nullptr) << i;
  }
  EXPECT_EQ(attrib_dict_len(dict), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Attribute* found = attrib_dict_find(dict, names[i]);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(tag_of(*found), static_cast<std::int32_t>(i));
  }
  // Near misses: "a" and the two bytes "a\0" are prefixes of stored names, and "PA" differs from
  // "Pa" by case alone.
  EXPECT_EQ(attrib_dict_find(dict, "a"), nullptr);
  EXPECT_EQ(attrib_dict_find(dict, std::string("a\0", 2)), nullptr);
  EXPECT_EQ(attrib_dict_find(dict, "PA"), nullptr);
}

TEST(AttribDict, InsertReturnsTheStoredAttribute) {
  AttribDict dict;
  Attribute& stored = attrib_dict_insert_new(dict, byte_string_copy("uv"), tagged(7));
  EXPECT_EQ(attrib_dict_find(dict, "uv"), &stored);
  // Four slots after one insertion show that attrib_dict_insert_new makes room by itself.
  EXPECT_EQ(attrib_dict_capacity(dict), 4u);
}

TEST(AttribDict, ARefusedInsertChangesNothing) {
  AttribDict dict;
  // Fill the table to the point where the next entry needs room.
  std::size_t count = 0;
  while (true) {
    const std::uint64_t capacity = attrib_dict_capacity(dict);
    // A table may fill to three quarters. With capacity 4 the limit is 4 - 4/4 = 3, so the loop
    // stores n0, n1 and n2 and stops at count 3. Capacity 0 is let through so that the first
    // insertion can create the table.
    if (capacity != 0 && (count + 1) > capacity - capacity / 4) {
      break;
    }
    insert_if_absent(dict, "n" + std::to_string(count), static_cast<std::int32_t>(count));
    ++count;
  }
  const std::uint64_t capacity = attrib_dict_capacity(dict);
  EXPECT_EQ(insert_if_absent(dict, "n0", 99), nullptr);
  EXPECT_EQ(attrib_dict_capacity(dict), capacity);
  EXPECT_EQ(attrib_dict_len(dict), count);
  EXPECT_EQ(tag_of(*attrib_dict_find(dict, "n0")), 0);

  // The first accepted insert then makes room before the attribute is stored.
  ASSERT_NE(insert_if_absent(dict, "new", 5), nullptr);
  // Going from 4 to 8 also proves that the table was at its limit when the duplicate was refused;
  // with slots to spare, the unchanged capacity would have proved nothing.
  EXPECT_EQ(attrib_dict_capacity(dict), 2 * capacity);
}

TEST(AttribDict, MakeRoomGrowsOnlyWhenFull) {
  AttribDict dict;
  attrib_dict_make_room(dict);
  EXPECT_EQ(attrib_dict_capacity(dict), 4u);
  attrib_dict_insert_new(dict, byte_string_copy("a"), tagged(0));
  attrib_dict_insert_new(dict, byte_string_copy("b"), tagged(1));
  // Two entries leave room for a third, as 2 + 1 does not exceed 3. After "c" the same call has to
  // double the table.
  attrib_dict_make_room(dict);
  EXPECT_EQ(attrib_dict_capacity(dict), 4u);
  attrib_dict_insert_new(dict, byte_string_copy("c"), tagged(2));
  attrib_dict_make_room(dict);
  EXPECT_EQ(attrib_dict_capacity(dict), 8u);
}

TEST(AttribDict, GrowthKeepsEveryEntry) {
  AttribDict dict;
  const std::vector<std::string> names = numbered_names(2000);
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_NE(insert_if_absent(dict, names[i], static_cast<std::int32_t>(i)), nullptr);
  }
  EXPECT_EQ(attrib_dict_len(dict), names.size());
  // The load limit without division: 2000 entries need at least 2667 slots. Doubling from 4 ends
  // at 4096, since 2048 slots take 1536 entries at most.
  EXPECT_LE(attrib_dict_len(dict) * 4, attrib_dict_capacity(dict) * 3);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Attribute* found = attrib_dict_find(dict, names[i]);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(tag_of(*found), static_cast<std::int32_t>(i));
  }
}

TEST(AttribDict, AWalkVisitsEveryEntryOnceAndStaysAtTheEnd) {
  AttribDict dict;
  const std::vector<std::string> names = numbered_names(50);
  for (std::size_t i = 0; i < names.size(); ++i) {
    insert_if_absent(dict, names[i], static_cast<std::int32_t>(i));
  }
  const std::vector<std::string> order = walk(dict);
  // The size is checked too, because the set comparison alone would hide an entry visited twice.
  EXPECT_EQ(order.size(), names.size());
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
            std::set<std::string>(names.begin(), names.end()));

  AttribDictCursor cursor;
  std::size_t seen = 0;
  while (attrib_dict_next(dict, cursor) != nullptr) {
    ++seen;
  }
  EXPECT_EQ(seen, names.size());
  EXPECT_EQ(attrib_dict_next(dict, cursor), nullptr);
  EXPECT_EQ(attrib_dict_next(dict, cursor), nullptr);
}

TEST(AttribDict, DroppingDestroysEveryAttribute) {
  // The counter is not tied to one dictionary, so the test measures against this starting value.
  const std::uint64_t live_before = shared_string_live_count();
  AttribDict dict;
  for (const std::string& name : numbered_names(20)) {
    attrib_dict_insert_new(dict, byte_string_copy(name),
                           new_shared_string_attribute(3, byte_string_copy(name)));
  }
  EXPECT_EQ(shared_string_live_count(), live_before + 20);
  drop_attrib_dict(dict);
  EXPECT_EQ(shared_string_live_count(), live_before);
  EXPECT_EQ(attrib_dict_len(dict), 0u);
  EXPECT_EQ(attrib_dict_capacity(dict), 0u);
  // The dictionary can be used again.
  attrib_dict_insert_new(dict, byte_string_copy("again"), tagged(1));
  EXPECT_NE(attrib_dict_find(dict, "again"), nullptr);
}

// Two dictionaries have keys of their own, so the same names in the same insertion order can be
// walked in different orders. (The chance that eight dictionaries of 32 names all agree is nil.)
TEST(AttribDict, DictionariesOrderTheSameNamesDifferently) {
  const std::vector<std::string> names = numbered_names(32);
  std::set<std::vector<std::string>> orders;
  for (int d = 0; d < 8; ++d) {
    AttribDict dict;
    for (std::size_t i = 0; i < names.size(); ++i) {
      insert_if_absent(dict, names[i], static_cast<std::int32_t>(i));
    }
    orders.insert(walk(dict));
  }
  EXPECT_GT(orders.size(), 1u);
}

// The test below starts this program again as a child process of its own, with
// TESSALY_DICT_ORDER_OUT naming a file: the child writes the walk order of the names to that
// file and ends before any test runs. An ordinary run does nothing here.
[[maybe_unused]] const bool kOrderWrittenForParent = [] {
  // Being the initializer of a namespace-scope constant puts this ahead of main, so the code
  // called here cannot count on globals that are initialised later.
  const char* out = std::getenv("TESSALY_DICT_ORDER_OUT");
  if (out == nullptr) {
    return false;
  }
  AttribDict dict;
  const std::vector<std::string> names = numbered_names(32);
  for (std::size_t i = 0; i < names.size(); ++i) {
    insert_if_absent(dict, names[i], static_cast<std::int32_t>(i));
  }
  std::ofstream file(out);
  for (const std::string& name : walk(dict)) {
    file << name << '\n';
  }
  // Closing flushes the names. A file that did not open or a write that failed leaves the stream
  // in a failed state, which becomes exit status 1.
  file.close();
  std::exit(file ? 0 : 1);
}();

std::string order_of_child_process(const std::string& out_path) {
  const std::string env_entry = "TESSALY_DICT_ORDER_OUT=" + out_path;
  std::vector<char*> env;
  // The child gets the parent's environment plus one entry. No older entry of that name can be
  // present, because a process started with one exits in the initializer above.
  for (char** e = environ; *e != nullptr; ++e) {
    env.push_back(*e);
  }
  env.push_back(const_cast<char*>(env_entry.c_str()));
  env.push_back(nullptr);
  // On Linux this link leads to the running executable, so the child is the same binary however
  // the parent was started.
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) != 0) {
    return {};
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that was killed or ended with a nonzero status yields an empty string, as a failed
  // spawn does; the caller takes empty as failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  std::ifstream file(out_path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(AttribDictOrder, ProcessesOrderTheSameNamesDifferently) {
  const std::string dir = ::testing::TempDir();
  std::set<std::string> orders;
  for (int run = 0; run < 4; ++run) {
    const std::string path =
        dir + "/tessaly_dict_order_" + std::to_string(::getpid()) + "_" + std::to_string(run);
    const std::string order = order_of_child_process(path);
    // Removed before the assertion, which leaves the test on failure and would leave the file
    // behind.
    std::remove(path.c_str());
    ASSERT_FALSE(order.empty()) << "child run " << run << " failed";
    orders.insert(order);
  }
  // Keys that differ between dictionaries but start from the same seed in each process would pass
  // the test above and fail here with four equal texts.
  EXPECT_GT(orders.size(), 1u);
}

using AttribDictDeathTest = ::testing::Test;

TEST(AttribDictDeathTest, InsertingAPresentNameIsFatal) {
  AttribDict dict;
  attrib_dict_insert_new(dict, byte_string_copy("P"), tagged(1));
  // The statement runs in a child process, so its end leaves this one running.
  EXPECT_DEATH(attrib_dict_insert_new(dict, byte_string_copy("P"), tagged(2)),
               "attribute name already in the dictionary");
}

}  // namespace
}  // namespace tessaly
