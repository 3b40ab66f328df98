#include "tessaly/msh/msh_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "cursor.h"
#include "element_types.h"
#include "sections.h"

namespace tessaly {
namespace {

constexpr std::string_view kMeshFormat = "$MeshFormat";

bool parse_header(MshCursor& c, MshHeader& header) {
  const std::string_view all(c.pos(), c.remaining());
  if (all.substr(0, kMeshFormat.size()) != kMeshFormat) {
    return c.fail(c.pos(), "the input does not begin with the line $MeshFormat");
  }
  c.set_pos(c.pos() + kMeshFormat.size());
  if (!c.at_end() && !msh_is_space(*c.pos())) {
    return c.fail(c.pos(), "the input does not begin with the line $MeshFormat");
  }
  MSH_TRY(c.line_end());

  c.skip_space();
  const char* version_at = c.pos();
  double version = 0;
  MSH_TRY(c.text_number(version));
  if (version != 4.1) {
    const std::string_view text(version_at, static_cast<std::size_t>(c.pos() - version_at));
    return c.fail(version_at,
                  "unsupported format version " + std::string(text) + " (only 4.1 is read)");
  }
  c.skip_space();
  const char* type_at = c.pos();
  std::int32_t file_type = 0;
  MSH_TRY(c.text_number(file_type));
  if (file_type != 0 && file_type != 1) {
    return c.fail(type_at, "unsupported file type " + std::to_string(file_type));
  }
  header.binary = file_type == 1;
  c.skip_space();
  const char* size_at = c.pos();
  MSH_TRY(c.text_number(header.data_size));

  if (header.binary) {
    const unsigned size = header.data_size;
    if (size != 1 && size != 2 && size != 4 && size != 8 && size != 16) {
      return c.fail(size_at, "unsupported data size " + std::to_string(size));
    }
    MSH_TRY(c.line_end());
    std::uint32_t one = 0;
    MSH_TRY(c.binary_raw(one));
    if (one != 1 && byte_swap(one) != 1) {
      return c.fail(c.pos() - 4, "the endianness test value reads as 1 in neither byte order");
    }
    header.byte_swapped = one != 1;
    c.set_binary(size, header.byte_swapped);
  }
  return c.expect("$EndMeshFormat");
}

// The end line of a section that the reader does not read: a line that holds "$End<name>",
// possibly after blanks. Lines are visited once each, so the cost stays linear whatever the
// names and content.
bool skip_section(MshCursor& c, std::string_view name) {
  const std::string end_word = "$End" + std::string(name.substr(1));
  const char* start = c.pos();
  const char* line = start;
  const char* const end = c.end();
  while (line < end) {
    const char* p = line;
    while (p < end && (*p == ' ' || *p == '\t')) {
      ++p;
    }
    const auto* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* eol = newline != nullptr ? newline : end;
    const auto length = static_cast<std::size_t>(eol - p);
    if (length >= end_word.size() && std::memcmp(p, end_word.data(), end_word.size()) == 0 &&
        (p + end_word.size() == end || msh_is_space(p[end_word.size()]))) {
      c.set_pos(p + end_word.size());
      return true;
    }
    line = eol + 1;
  }
  return c.fail(start, "truncated content: no " + end_word + " line");
}

// Names are short; a longer one is refused rather than read to its end.
constexpr std::size_t kMaxSectionName = 255;

// The name at the cursor (which is at its '$'), up to the whitespace after it or the end, but
// at most kMaxSectionName + 1 bytes: a longer name comes back cut to that length.
std::string_view section_name(MshCursor& c) {
  const char* start = c.pos();
  const std::size_t limit = std::min(c.remaining(), kMaxSectionName + 1);
  std::size_t length = 0;
  while (length < limit && !msh_is_space(start[length])) {
    ++length;
  }
  c.set_pos(start + length);
  return std::string_view(start, length);
}

bool parse_sections(MshCursor& c, ParsedMsh& out) {
  MSH_TRY(parse_header(c, out.header));
  for (;;) {
    c.skip_space();
    if (c.at_end()) {
      return true;
    }
    const char* start = c.pos();
    c.set_section("the file");
    // The first byte decides whether a section starts here, and a name is read no further than
    // its bound: garbage after a section costs nothing to refuse, however long it runs.
    if (*start != '$') {
      return c.fail(start, "expected a section name");
    }
    const std::string_view name = section_name(c);
    if (name.size() > kMaxSectionName) {
      return c.fail(start,
                    "a section name longer than " + std::to_string(kMaxSectionName) + " bytes");
    }
    if (name.size() < 2) {
      return c.fail(start, "expected a section name");
    }
    if (name.substr(0, 4) == "$End") {
      return c.fail(start, "an end line without its section");
    }
    c.set_section(name);
    MSH_TRY(c.line_end());
    if (name == "$Entities") {
      if (out.entities) {
        return c.fail(start, "a second $Entities section");
      }
      MSH_TRY(parse_entities(c, out.entities.emplace()));
      MSH_TRY(c.expect("$EndEntities"));
    } else if (name == "$Nodes") {
      if (out.nodes) {
        return c.fail(start, "a second $Nodes section");
      }
      MSH_TRY(parse_nodes(c, out.nodes.emplace()));
      MSH_TRY(c.expect("$EndNodes"));
    } else if (name == "$Elements") {
      if (out.elements) {
        return c.fail(start, "a second $Elements section");
      }
      MSH_TRY(parse_elements(c, out.elements.emplace()));
      MSH_TRY(c.expect("$EndElements"));
    } else if (c.binary() && msh_walks_binary_section(name)) {
      MSH_TRY(walk_binary_section(c, name));
      MSH_TRY(c.expect("$End" + std::string(name.substr(1))));
    } else {
      MSH_TRY(skip_section(c, name));
    }
  }
}

}  // namespace

MshParseResult parse_msh(const std::uint8_t* data, std::size_t size) noexcept {
  try {
    // An empty view may come with a null pointer; the cursor never reads through it then.
    static const char kNothing = 0;
    const char* bytes = size == 0 ? &kNothing : reinterpret_cast<const char*>(data);
    MshCursor cursor(bytes, size);
    ParsedMsh parsed;
    if (!parse_sections(cursor, parsed)) {
      return MshParseResult(MshReaderError{cursor.take_error()});
    }
    return MshParseResult(std::move(parsed));
  } catch (const std::bad_alloc&) {
    // Short enough to be stored inside the string itself: building it allocates nothing.
    return MshParseResult(MshReaderError{"out of memory"});
  }
}

MshParseResult parse_msh(std::string_view bytes) noexcept {
  return parse_msh(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace tessaly
