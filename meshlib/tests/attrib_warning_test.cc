/*
 * Pins down the exact text of attribute warnings on standard output and the behaviour of
 * write_stdout_line beside other output, without a standard output and on a full device. The
 * warning tests run a printer inside capture_stdout and compare the whole frame, including the
 * closing line feed. The name appears raw in the frame but escaped inside the error, so the two
 * forms can differ within one line.
 */
#include "tessaly/meshlib/attrib_warning.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tessaly/testing/capture_stdout.h"

namespace tessaly {
namespace {

using testing::capture_stdout;

TEST(AttribWarning, NumericFrame) {
  EXPECT_EQ(capture_stdout(
                [] { print_attrib_warning("pos", CELLVERTEX, AttribError::wrong_size(12, 10)); }),
            "Warning: failed to add attribute \"pos\" at CELLVERTEX, with error: "
            "WrongSize { expected_size: 12, given_size: 10 }\n");
  EXPECT_EQ(capture_stdout([] { print_attrib_warning("", FACE, AttribError::already_exists("")); }),
            "Warning: failed to add attribute \"\" at FACE, with error: AlreadyExists(\"\")\n");
}

// The name stands unchanged in the frame and in its quoted form inside the error.
TEST(AttribWarning, NameTwiceWhenItIsTaken) {
  EXPECT_EQ(capture_stdout(
                [] { print_attrib_warning("a\\b", VERTEX, AttribError::already_exists("a\\b")); }),
            "Warning: failed to add attribute \"a\\b\" at VERTEX, with error: "
            "AlreadyExists(\"a\\\\b\")\n");
}

TEST(AttribWarning, StringFrame) {
  // Location 5 has no name, so the frame falls back to the numeric form AttribLocation(5).
  EXPECT_EQ(capture_stdout([] {
              print_string_attrib_warning("name", static_cast<AttribLocation>(5),
                                          BridgeError::internal());
            }),
            "Warning: failed to add string attribute \"name\" at AttribLocation(5), with error: "
            "Internal\n");
  // The quote in a"b stays bare in the frame, while the wrapped error writes it as \".
  EXPECT_EQ(capture_stdout([] {
              print_string_attrib_warning("a\"b", VERTEX,
                                          BridgeError::attrib(AttribError::already_exists("a\"b")));
            }),
            "Warning: failed to add string attribute \"a\"b\" at VERTEX, with error: "
            "Attrib(AlreadyExists(\"a\\\"b\"))\n");
  EXPECT_EQ(capture_stdout([] {
              print_string_attrib_warning(
                  "s", VERTEX, BridgeError::attrib(AttribError::missing_attribute_value_cache()));
            }),
            "Warning: failed to add string attribute \"s\" at VERTEX, with error: "
            "Attrib(MissingAttributeValueCache)\n");
}

TEST(AttribWarning, LinesFollowEarlierOutputInOrder) {
  EXPECT_EQ(capture_stdout([] {
              // This text has no line feed and may still sit in the stdio buffer when the next
              // call writes, so that call must not overtake it.
              std::fputs("before ", stdout);
              write_stdout_line("line\n");
              std::fputs("after", stdout);
            }),
            "before line\nafter");
}

TEST(AttribWarning, WithoutAStandardOutputTheLineIsLost) {
  testing::without_stdout([] { write_stdout_line("lost\n"); });
  // A second capture shows that printing works again and that the lost line was not held back for
  // later.
  EXPECT_EQ(capture_stdout([] { write_stdout_line("kept\n"); }), "kept\n");
}

TEST(AttribWarningDeathTest, AFailedWriteEndsTheProcess) {
  // The statement runs in a child process, so pointing descriptor 1 at the full device leaves the
  // test runner's own output alone.
  EXPECT_DEATH(
      {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, 1);
        write_stdout_line("line\n");
      },
      "failed printing to stdout: No space left on device");
}

}  // namespace
}  // namespace tessaly
