// Primitive type identities.
#pragma once

enum GA_PrimitiveTypeNumber {
  GA_PRIMNONE = 0,
  GA_PRIMPOLY = 1,
  GA_PRIMTETRAHEDRON = 21,
};

class GA_PrimitiveTypeId {
 public:
  constexpr GA_PrimitiveTypeId(int id = GA_PRIMNONE) noexcept : myId(id) {}  // NOLINT: implicit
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
