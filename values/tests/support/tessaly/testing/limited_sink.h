// LimitedSink: a text sink for tests that accepts a given number of writes and refuses every
// later one, keeping what it accepted piece by piece; and the check that a writer stops at the
// first refused write.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/values/text_sink.h"

namespace tessaly::testing {

class LimitedSink final : public TextSink {
 public:
  explicit LimitedSink(std::size_t accepted_writes) : remaining_(accepted_writes) {}

  bool write(std::string_view text) override {
    ++attempts_;
    if (remaining_ == 0) {
      return false;
    }
    --remaining_;
    pieces_.emplace_back(text);
    return true;
  }

  // Every accepted piece, in order.
  const std::vector<std::string>& pieces() const { return pieces_; }
  // The accepted pieces joined.
  std::string text() const {
    std::string joined;
    for (const std::string& piece : pieces_) {
      joined += piece;
    }
    return joined;
  }
  // Writes tried, the refused ones included.
  std::size_t attempts() const { return attempts_; }

 private:
  std::size_t remaining_;
  std::size_t attempts_ = 0;
  std::vector<std::string> pieces_;
};

// Runs `write` (a callable taking a TextSink&) once against a sink that refuses nothing, which
// must give `expected`, then against sinks that accept 0, 1, ... writes fewer than that run made:
// each must report the refusal, try no write after it and keep exactly the pieces before it.
template <class Write>
void expect_stops_at_each_refusal(Write write, std::string_view expected) {
  LimitedSink whole(std::numeric_limits<std::size_t>::max());
  ASSERT_TRUE(write(static_cast<TextSink&>(whole)));
  ASSERT_EQ(whole.text(), expected);
  std::string before;
  for (std::size_t accepted = 0; accepted < whole.pieces().size(); ++accepted) {
    LimitedSink sink(accepted);
    EXPECT_FALSE(write(static_cast<TextSink&>(sink))) << "accepting " << accepted;
    EXPECT_EQ(sink.attempts(), accepted + 1) << "accepting " << accepted;
    EXPECT_EQ(sink.text(), before) << "accepting " << accepted;
    before += whole.pieces()[accepted];
  }
}

}  // namespace tessaly::testing
