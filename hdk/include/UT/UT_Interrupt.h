// The host's interrupt service: long operations open an operation scope and poll it, and the
// host answers true once the user has asked to stop.
#pragma once

#include <string>
#include <vector>

class UT_Interrupt {
 public:
  // Opens an operation named `opname` (may be null); `opid`, when given, receives its depth.
  // Returns true.
  bool opStart(const char* opname = nullptr, int npoll = 0, int immediate_dialog = 0,
               int* opid = nullptr);
  // Closes the innermost operation (or the one of `opid` and those inside it).
  void opEnd(int opid = -1);
  // 1 when the user has asked to stop, else 0.
  int opInterrupt(int percent = -1);
  // The number of operations open.
  int getOpDepth() const noexcept { return static_cast<int>(myOps.size()); }

  // Stand-in only, for tests: makes every poll answer `interrupted`, and reads the name of the
  // open operation at `depth` (0 the outermost; "" for a null name).
  void setInterrupted(bool interrupted) noexcept { myInterrupted = interrupted; }
  const char* getOpName(int depth) const { return myOps.at(static_cast<size_t>(depth)).c_str(); }

 private:
  std::vector<std::string> myOps;
  bool myInterrupted = false;
};

// The process's interrupt service; it lives as long as the process.
UT_Interrupt* UTgetInterrupt();

// An operation scope: opens an operation on construction and closes it on destruction.
class UT_AutoInterrupt {
 public:
  explicit UT_AutoInterrupt(const char* message, UT_Interrupt* boss = UTgetInterrupt());
  ~UT_AutoInterrupt();
  UT_AutoInterrupt(const UT_AutoInterrupt&) = delete;
  UT_AutoInterrupt& operator=(const UT_AutoInterrupt&) = delete;

  // True when the user has asked to stop (false without an interrupt service).
  bool wasInterrupted(int percent = -1);

 private:
  UT_Interrupt* myBoss;
  int myId = -1;
};
