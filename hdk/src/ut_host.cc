// The host's process-wide services: the geometry extension list and the interrupt service.
// Both are made on first use and never destroyed, as the host keeps them for its whole life.

#include <cstring>

#include "UT/UT_IOTable.h"
#include "UT/UT_Interrupt.h"

// Matches the whole text, case included, and answers 1 or 0; null is never found.
int UT_ExtensionList::findExtension(const char* extension) const noexcept {
  if (!extension) {
    return 0;
  }
  for (const std::string& entry : myExtensions) {
    if (entry == extension) {
      return 1;
    }
  }
  return 0;
}

void UT_ExtensionList::addExtension(const char* extension) {
  if (extension && !findExtension(extension)) {
    myExtensions.emplace_back(extension);
  }
}

UT_ExtensionList* UTgetGeoExtensions() {
  static UT_ExtensionList* const list = new UT_ExtensionList;
  return list;
}

// The id handed out is the new depth of the stack, so the first open operation gets 1.
bool UT_Interrupt::opStart(const char* opname, int, int, int* opid) {
  myOps.emplace_back(opname ? opname : "");
  if (opid) {
    *opid = static_cast<int>(myOps.size());
  }
  return true;
}

// Closes the given operation and all opened after it: with three open, opEnd(2) leaves one. An id
// that is not open closes just the latest.
void UT_Interrupt::opEnd(int opid) {
  if (myOps.empty()) {
    return;
  }
  size_t keep = myOps.size() - 1;
  if (opid >= 1 && static_cast<size_t>(opid) <= myOps.size()) {
    keep = static_cast<size_t>(opid) - 1;
  }
  myOps.resize(keep);
}

int UT_Interrupt::opInterrupt(int) {
  return myInterrupted ? 1 : 0;
}

UT_Interrupt* UTgetInterrupt() {
  static UT_Interrupt* const interrupt = new UT_Interrupt;
  return interrupt;
}

// Ties one operation to a scope: the id stored by opStart is what the destructor closes. Without a
// boss nothing is opened, and wasInterrupted stays false.
UT_AutoInterrupt::UT_AutoInterrupt(const char* message, UT_Interrupt* boss) : myBoss(boss) {
  if (myBoss) {
    myBoss->opStart(message, 0, 0, &myId);
  }
}

UT_AutoInterrupt::~UT_AutoInterrupt() {
  if (myBoss) {
    myBoss->opEnd(myId);
  }
}

bool UT_AutoInterrupt::wasInterrupted(int percent) {
  return myBoss && myBoss->opInterrupt(percent) != 0;
}
