// Helpers of the reader's tests: the encodings every file is written in, and a parse that hands
// the reader an exactly sized heap copy, so that the address sanitizer sees any read past the
// view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tessaly/msh/msh_reader.h"
#include "tessaly/msh_gen/msh_writer.h"

namespace tessaly {

using Encoding = MshEncoding;

inline const std::vector<Encoding>& all_encodings() {
  return all_msh_encodings();
}

// The encodings for which `applies(format)` holds, in the order of all_encodings().
template <class Applies>
std::vector<Encoding> encodings_where(Applies applies) {
  std::vector<Encoding> chosen;
  for (const Encoding& encoding : all_encodings()) {
    if (applies(encoding.format)) {
      chosen.push_back(encoding);
    }
  }
  return chosen;
}

// A table of cases crossed with the encodings, keeping only the pairs for which
// `applies(case, format)` holds: case by case in table order, each with its encodings in the
// order of all_encodings(). Instantiate a table over these so that each case runs in exactly
// the encodings it is written for and nothing is skipped at run time.
template <class Case, std::size_t N, class Applies>
std::vector<std::tuple<Case, Encoding>> applicable_pairs(const Case (&cases)[N], Applies applies) {
  std::vector<std::tuple<Case, Encoding>> pairs;
  for (const Case& c : cases) {
    for (const Encoding& encoding : all_encodings()) {
      if (applies(c, encoding.format)) {
        pairs.emplace_back(c, encoding);
      }
    }
  }
  return pairs;
}

// Test names of a table of cases crossed with the encodings: "<case>_<encoding>".
struct CaseAndEncodingName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  }
};

inline MshParseResult parse_exact(std::string_view bytes) {
  if (bytes.empty()) {
    return parse_msh(nullptr, 0);
  }
  const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return parse_msh(copy.get(), bytes.size());
}

inline std::string error_of(const MshParseResult& result) {
  return result.ok() ? std::string("(parsed)") : result.error()->message;
}

}  // namespace tessaly
