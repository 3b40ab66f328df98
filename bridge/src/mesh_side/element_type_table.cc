/*
 * Maps an element type identity to its data type and tuple size. make_table fills a constant table
 * at compile time, and classify_element_type scans it for an equal identity. An identity without
 * an entry is not an error but gets a result of its own.
 */
#include "element_type_table.h"

#include <array>
#include <cstddef>

namespace tessaly::readout_detail {
namespace {

struct TableEntry {
  ElementTypeId type;
  ElementTypeClass info;
};

constexpr std::size_t kComponents = 5;
// 5 * 16 numeric types, 5 one-tuple identities and shared text make 86 entries; make_table must
// fill exactly this many.
constexpr std::size_t kTableSize = kComponents * kMaxTupleSize + kComponents + 1;

constexpr std::array<TableEntry, kTableSize> make_table() {
  std::array<TableEntry, kTableSize> table{};
  std::size_t next = 0;
  for (std::uint8_t c = 0; c < kComponents; ++c) {
    const Component component = static_cast<Component>(c);
    // The same number is cast to both enums, which holds only while their numeric codes agree; the
    // static_assert below compares the first and the last.
    const AttribDataType data_type = static_cast<AttribDataType>(c);
    for (std::size_t k = 1; k <= kMaxTupleSize; ++k) {
      table[next++] = {numeric_type_id(component, k), {data_type, k}};
    }
    table[next++] = {one_tuple_type_id(component), {data_type, 1}};
  }
  table[next++] = {shared_text_type_id(), {AttribDataType::STRING, 1}};
  return table;
}

constexpr std::array<TableEntry, kTableSize> kTable = make_table();

static_assert(static_cast<std::uint8_t>(AttribDataType::I8) ==
                      static_cast<std::uint8_t>(Component::I8) &&
                  static_cast<std::uint8_t>(AttribDataType::F64) ==
                      static_cast<std::uint8_t>(Component::F64),
              "numeric data types share the component codes");

}  // namespace

ElementTypeClass classify_element_type(ElementTypeId type) noexcept {
  for (const TableEntry& entry : kTable) {
    if (entry.type == type) {
      return entry.info;
    }
  }
  return {AttribDataType::UNSUPPORTED, 0};
}

}  // namespace tessaly::readout_detail
