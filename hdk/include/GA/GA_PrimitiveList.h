// GA_PrimitiveList: the primitives of a detail.
//
// Primitives are kept as runs: one entry per block of consecutive primitive offsets that share a
// type, a vertex count and a closed flag and whose vertices take consecutive vertex offsets, as
// every primitive block builds them. Building millions of primitives thus costs a few entries,
// and a lookup a search over the runs (answered at once for the run the previous lookup found,
// or the one after it, so walks in offset order stay cheap). Primitive objects
// (GA_Primitive, whose members need GA/GA_Primitive.h) are made only when asked for, by get() on
// first use. The objects stay at their addresses for the life of the detail.
#pragma once

#include <memory>
#include <vector>

#include "GA/GA_Types.h"

class GA_Detail;
class GA_Primitive;

class GA_PrimitiveList {
 public:
  GA_PrimitiveList(const GA_PrimitiveList&) = delete;
  GA_PrimitiveList& operator=(const GA_PrimitiveList&) = delete;
  ~GA_PrimitiveList();

  // The primitive at `offset`, or null when no primitive lives there; its object is made on
  // first use.
  const GA_Primitive* get(GA_Offset offset) const;
  GA_Primitive* get(GA_Offset offset);

 private:
  friend class GA_Detail;
  friend class GA_Primitive;

  // Makes the primitive objects of every primitive offset that has none yet (private, as in the
  // host: get() makes them on demand).
  void hardenPrimitives() const;

  explicit GA_PrimitiveList(GA_Detail& detail) noexcept;
  // Primitives offsets [first, first + count), each of `size` vertices, the first one's from
  // first_vertex on. Offsets that no run holds (added through the index map alone) are empty
  // primitives of no type.
  struct Run {
    GA_Offset first;
    GA_Size count;
    GA_Offset first_vertex;
    GA_Size size;
    int type;
    bool closed;
  };

  // The run that holds primitive offset `offset`, or null. The run the previous lookup found
  // answers here, so that a walk in offset order costs a comparison per primitive.
  const Run* find(GA_Offset offset) const noexcept {
    const Run* run = myLastRun;
    if (run != nullptr && offset >= run->first && offset - run->first < run->count) {
      return run;
    }
    return findRun(offset);
  }
  // find() for any other run.
  const Run* findRun(GA_Offset offset) const noexcept;
  // Makes room for `runs` more runs, so that appending them cannot fail.
  void reserveRuns(size_t runs);
  // Appends `count` primitives from offset `first` on, after every run there is; extends the last
  // run when they continue it. Room must have been reserved.
  void appendRun(GA_Offset first, GA_Size count, GA_Offset first_vertex, GA_Size size, int type,
                 bool closed) noexcept;

  GA_Detail* myDetail;
  std::vector<Run> myRuns;
  mutable size_t myLastFound = 0;
  // The run at myLastFound once a lookup found one; null again whenever myRuns may move.
  mutable const Run* myLastRun = nullptr;
  // The primitive objects made so far, by offset; null before the first.
  struct Objects;
  mutable std::unique_ptr<Objects> myObjects;
};
