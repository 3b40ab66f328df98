// Standard output in tests: what a call writes there, and calls made without one.
//
// The add-attribute operations report refusals on file descriptor 1 through stdio; the tests
// point that descriptor at a temporary file (or close it) around one call and put it back after.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace tessaly::testing {

// Runs `call` with descriptor 1 on a fresh temporary file and returns every byte written to it.
template <class Call>
std::string capture_stdout(Call&& call) {
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  const int saved = ::dup(1);
  EXPECT_GE(saved, 0);
  EXPECT_GE(::dup2(::fileno(file), 1), 0);
  call();
  std::fflush(stdout);
  EXPECT_GE(::dup2(saved, 1), 0);
  ::close(saved);

  std::string written;
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    written.append(chunk, n);
  }
  std::fclose(file);
  return written;
}

// Runs `call` with descriptor 1 closed, as in a process that has no standard output.
template <class Call>
void without_stdout(Call&& call) {
  std::fflush(stdout);
  const int saved = ::dup(1);
  EXPECT_GE(saved, 0);
  ::close(1);
  call();
  EXPECT_GE(::dup2(saved, 1), 0);
  ::close(saved);
}

}  // namespace tessaly::testing
