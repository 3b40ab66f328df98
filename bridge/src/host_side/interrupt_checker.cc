/*
 * Creates checkers bound to the host's current interrupt object and polls them through a free
 * function, which reads a private-style member directly.
 */
#include "tessaly/bridge/host_side/interrupt_checker.h"

namespace tessaly {

InterruptChecker::InterruptChecker(const char* message) : interrupt_(message, UTgetInterrupt()) {}

InterruptChecker::InterruptChecker(const char* const* message) : InterruptChecker(*message) {}

std::unique_ptr<InterruptChecker> new_interrupt_checker(const std::string& message) noexcept {
  return std::make_unique<InterruptChecker>(message.c_str());
}

std::unique_ptr<InterruptChecker> new_interrupt_checker(const char* const& message) noexcept {
  // Passing the pointer's address picks the constructor that dereferences it once and delegates.
  return std::make_unique<InterruptChecker>(&message);
}

bool check_interrupt(InterruptChecker& checker) noexcept {
  return checker.interrupt_.wasInterrupted();
}

}  // namespace tessaly
