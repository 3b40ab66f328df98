/*
 * Checks that an interrupt checker opens one named operation on the host's UT_Interrupt when it is
 * built, closes it when it is destroyed, and in between answers with the host's interrupted flag.
 * The tests share the object UTgetInterrupt returns, so depths are compared with the one found at
 * the start of the test.
 */
#include "tessaly/bridge/host_side/interrupt_checker.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <UT/UT_Interrupt.h>

namespace tessaly {
namespace {

static_assert(noexcept(new_interrupt_checker(std::declval<const std::string&>())));
static_assert(noexcept(new_interrupt_checker(std::declval<const char* const&>())));
static_assert(noexcept(check_interrupt(std::declval<InterruptChecker&>())));

class InterruptCheckers : public ::testing::Test {
 protected:
  // The flag outlives the test's checkers, and the second test leaves it set; without this the
  // next test would start interrupted.
  void TearDown() override { interrupt_->setInterrupted(false); }

  UT_Interrupt* interrupt_ = UTgetInterrupt();
};

TEST_F(InterruptCheckers, AnswerWhatTheHostSaysWhileTheirScopeIsOpen) {
  const int depth = interrupt_->getOpDepth();
  std::unique_ptr<InterruptChecker> checker = new_interrupt_checker(std::string("Meshing"));
  ASSERT_EQ(interrupt_->getOpDepth(), depth + 1);
  // Operations are indexed from the outermost: the one opened at depth d has index d and raises
  // the depth to d + 1.
  EXPECT_STREQ(interrupt_->getOpName(depth), "Meshing");
  EXPECT_FALSE(check_interrupt(*checker));
  interrupt_->setInterrupted(true);
  EXPECT_TRUE(check_interrupt(*checker));
  // Asked twice because reading the flag must not clear it.
  EXPECT_TRUE(check_interrupt(*checker));
  interrupt_->setInterrupted(false);
  EXPECT_FALSE(check_interrupt(*checker));
  checker.reset();
  EXPECT_EQ(interrupt_->getOpDepth(), depth);
}

TEST_F(InterruptCheckers, EveryFormOpensOneScopeWithItsMessage) {
  const int depth = interrupt_->getOpDepth();
  const char* const text = "Reading";
  {
    std::unique_ptr<InterruptChecker> by_pointer = new_interrupt_checker(text);
    const InterruptChecker direct("Direct");
    const InterruptChecker through(&text);
    ASSERT_EQ(interrupt_->getOpDepth(), depth + 3);
    EXPECT_STREQ(interrupt_->getOpName(depth), "Reading");
    EXPECT_STREQ(interrupt_->getOpName(depth + 1), "Direct");
    EXPECT_STREQ(interrupt_->getOpName(depth + 2), "Reading");
    interrupt_->setInterrupted(true);
    EXPECT_TRUE(check_interrupt(*by_pointer));
  }
  EXPECT_EQ(interrupt_->getOpDepth(), depth);
}

}  // namespace
}  // namespace tessaly
