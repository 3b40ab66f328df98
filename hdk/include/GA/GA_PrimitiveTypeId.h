// GA_PrimitiveTypeId: the identity of a primitive type. The type numbers themselves are in
// GA/GA_PrimitiveTypes.h.
#pragma once

class GA_PrimitiveTypeId {
 public:
  constexpr GA_PrimitiveTypeId(int id = -1) noexcept : myId(id) {}  // NOLINT: implicit
  constexpr int get() const noexcept { return myId; }

  friend constexpr bool operator==(GA_PrimitiveTypeId a, GA_PrimitiveTypeId b) noexcept {
    return a.myId == b.myId;
  }
  friend constexpr bool operator!=(GA_PrimitiveTypeId a, GA_PrimitiveTypeId b) noexcept {
    return a.myId != b.myId;
  }

 private:
  int myId;
};
