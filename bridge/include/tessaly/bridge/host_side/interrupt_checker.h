// Letting the mesh side ask whether the user has asked the running operation to stop.
//
// A checker opens one operation scope of the host's interrupt service (a UT_AutoInterrupt on
// UTgetInterrupt(), with the message the host shows for it) for as long as it lives, and answers
// the host's interrupt state each time it is asked. The mesh side receives a checker as an owned
// object and releases it by destroying it, which closes the scope. A checker is used on the
// host's calling thread only, and is neither copied nor moved.
#pragma once

#include <memory>
#include <string>

#include <UT/UT_Interrupt.h>

namespace tessaly {

class InterruptChecker {
 public:
  // Opens the scope with `message` (NUL-terminated; the host takes null as no message). Throws
  // whatever the host's constructor throws.
  explicit InterruptChecker(const char* message);
  // The same with the text that `*message` points to.
  explicit InterruptChecker(const char* const* message);

  InterruptChecker(const InterruptChecker&) = delete;
  InterruptChecker& operator=(const InterruptChecker&) = delete;

 private:
  friend bool check_interrupt(InterruptChecker& checker) noexcept;

  UT_AutoInterrupt interrupt_;
};

// A new checker with the text of `message`, owned by the caller. These are entries of the mesh
// side into host code: an exception of the host (an allocation, its constructor) ends the
// process.
std::unique_ptr<InterruptChecker> new_interrupt_checker(const std::string& message) noexcept;
// The same with the text that `message` points to.
std::unique_ptr<InterruptChecker> new_interrupt_checker(const char* const& message) noexcept;

// The host's answer through the checker's scope (UT_AutoInterrupt::wasInterrupted), unchanged:
// true once the user has asked to stop.
bool check_interrupt(InterruptChecker& checker) noexcept;

}  // namespace tessaly
