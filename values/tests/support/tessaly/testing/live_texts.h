// LiveTextsTest: a fixture that fails a test which leaves a SharedString alive that it made.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "tessaly/values/shared_string.h"

namespace tessaly::testing {

class LiveTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = shared_string_live_count(); }
  void TearDown() override { EXPECT_EQ(shared_string_live_count(), live_before_); }

  // Blocks made by the test and still alive.
  std::uint64_t live_made() const { return shared_string_live_count() - live_before_; }

 private:
  std::uint64_t live_before_ = 0;
};

}  // namespace tessaly::testing
