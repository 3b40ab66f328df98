// Runs a built program as a process of its own, for the tests of the command-line tools.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace tessaly_tools_test {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `program` with `args` and the environment `env` ("NAME=value" entries); its standard
// output and error are kept in files "stdout" and "stderr" of `dir`. The status is the exit
// status, or 128 plus the signal that ended it.
inline Result run_program_with_env(const std::string& program, const std::vector<std::string>& args,
                                   const std::filesystem::path& dir, char* const* env) {
  const std::string out = (dir / "stdout").string();
  const std::string err = (dir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  Result result;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << program;
  if (spawned != 0) {
    return result;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

// The same with this process's environment.
inline Result run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& dir) {
  return run_program_with_env(program, args, dir, environ);
}

// The same with only the environment entries `env`.
inline Result run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& dir, std::vector<std::string> env) {
  std::vector<char*> entries;
  for (std::string& entry : env) {
    entries.push_back(entry.data());
  }
  entries.push_back(nullptr);
  return run_program_with_env(program, args, dir, entries.data());
}

// A fresh directory for one test, removed afterwards.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "tessaly_tool_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

}  // namespace tessaly_tools_test
