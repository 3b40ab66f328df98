// LimitedSink: a text sink for tests that accepts a given number of writes and refuses every
// later one, keeping what it accepted piece by piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace tessaly::testing
