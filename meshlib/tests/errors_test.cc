/*
 * Checks the text form of attribute locations, attribute errors and the bridge errors that can
 * wrap them. Tables of cases feed parameterized tests, and each case is used twice: once with a
 * sink that accepts everything, to compare the full text, and once with sinks that refuse a write,
 * to show that formatting stops there. Separate tests trace two refusals piece by piece and cover
 * ownership of the name, messages and access to a wrapped error.
 */
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tessaly/meshlib/attrib_error.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/bridge_error.h"
#include "tessaly/testing/limited_sink.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

using namespace std::string_view_literals;
using testing::expect_stops_at_each_refusal;
using testing::LimitedSink;

// Its twenty digits, 18446744073709551615, are the longest decimal text a 64-bit number can need,
// which makes it the extreme case for number formatting.
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// ---------------------------------------------------------------------------------------------
// Locations

struct LocationCase {
  // Kept as a plain number so that values outside the named locations can be listed too; the tests
  // cast it.
  unsigned value;
  const char* expected;
};

// GoogleTest finds this operator when it prints a parameter, so a failing case is reported by its
// number.
std::ostream& operator<<(std::ostream& out, const LocationCase& c) {
  return out << c.value;
}

class LocationText : public ::testing::TestWithParam<LocationCase> {};

TEST_P(LocationText, IsTheNameOrTheNumber) {
  StringSink sink;
  EXPECT_TRUE(format_attrib_location(static_cast<AttribLocation>(GetParam().value), sink));
  EXPECT_EQ(sink.view(), GetParam().expected);
}

// Values 0 to 4 have names. The first value past them, 5, and the far larger 255 show the numeric
// fallback.
INSTANTIATE_TEST_SUITE_P(AllKinds, LocationText,
                         ::testing::Values(LocationCase{0, "VERTEX"}, LocationCase{1, "FACE"},
                                           LocationCase{2, "CELL"}, LocationCase{3, "FACEVERTEX"},
                                           LocationCase{4, "CELLVERTEX"},
                                           LocationCase{5, "AttribLocation(5)"},
                                           LocationCase{255, "AttribLocation(255)"}));

// Reuses the same table, so a location added there gets its refusal check without further code.
TEST_P(LocationText, StopsAtEachRefusedWrite) {
  const auto location = static_cast<AttribLocation>(GetParam().value);
  expect_stops_at_each_refusal(
      [&](TextSink& sink) { return format_attrib_location(location, sink); }, GetParam().expected);
}

// ---------------------------------------------------------------------------------------------
// Errors

template <class E>
struct ErrorCase {
  // A label for test reports; it takes no part in the comparison.
  const char* what;
  // A function pointer, not a stored error, so each test builds a fresh one. Lambdas fit here as
  // long as they capture nothing.
  E (*make)();
  // A std::string and not a literal, because one expected text is put together at run time from
  // type identities.
  std::string expected;
};

template <class E>
std::ostream& operator<<(std::ostream& out, const ErrorCase<E>& c) {
  return out << c.what;
}

using AttribCase = ErrorCase<AttribError>;
using BridgeCase = ErrorCase<BridgeError>;

class AttribErrorText : public ::testing::TestWithParam<AttribCase> {};
class BridgeErrorText : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(AttribErrorText, IsWritten) {
  StringSink sink;
  EXPECT_TRUE(format_attrib_error(GetParam().make(), sink));
  EXPECT_EQ(sink.view(), GetParam().expected);
}

TEST_P(AttribErrorText, StopsAtEachRefusedWrite) {
  // Made once outside the lambda, because the helper may format the same error repeatedly;
  // formatting must leave it unchanged.
  const AttribError error = GetParam().make();
  expect_stops_at_each_refusal([&](TextSink& sink) { return format_attrib_error(error, sink); },
                               GetParam().expected);
}

TEST_P(BridgeErrorText, IsWritten) {
  StringSink sink;
  EXPECT_TRUE(format_bridge_error(GetParam().make(), sink));
  EXPECT_EQ(sink.view(), GetParam().expected);
}

TEST_P(BridgeErrorText, StopsAtEachRefusedWrite) {
  // The refusal may fall within the wrapped error's own text, so the inner formatter's failure has
  // to reach the outer caller.
  const BridgeError error = GetParam().make();
  expect_stops_at_each_refusal([&](TextSink& sink) { return format_bridge_error(error, sink); },
                               GetParam().expected);
}

// Takes the error by value and moves it on, which keeps the bridge cases below short.
BridgeError wrap(AttribError error) {
  return BridgeError::attrib(std::move(error));
}

// The numbers are read from the identities themselves, so the expected text follows them if they
// change. This is initialized at namespace scope, so both identity functions must work before the
// tests start.
const std::string kSharedTextVsF32 =
    "TypeMismatch { expected: TypeId { t: " + std::to_string(shared_text_type_id().t) +
    " }, actual: TypeId { t: " + std::to_string(type_id_of<float, 1>().t) + " } }";

INSTANTIATE_TEST_SUITE_P(
    AllKinds, AttribErrorText,
    ::testing::Values(
        AttribCase{"AlreadyExists, empty name", [] { return AttribError::already_exists(""); },
                   "AlreadyExists(\"\")"},
        AttribCase{"AlreadyExists P", [] { return AttribError::already_exists("P"); },
                   "AlreadyExists(\"P\")"},
        AttribCase{"DoesNotExist a\"b", [] { return AttribError::does_not_exist("a\"b"); },
                   "DoesNotExist(\"a\\\"b\")"},
        AttribCase{"backslash", [] { return AttribError::already_exists("a\\b"); },
                   "AlreadyExists(\"a\\\\b\")"},
        AttribCase{"tab, line feed, carriage return, NUL",
                   [] { return AttribError::already_exists("\t\n\r\0"sv); },
                   "AlreadyExists(\"\\t\\n\\r\\0\")"},
        AttribCase{"single quote and space stay",
                   [] { return AttribError::does_not_exist("it's me"); },
                   "DoesNotExist(\"it's me\")"},
        AttribCase{"combining mark after a letter",
                   [] { return AttribError::already_exists("e\xCC\x81"); },
                   "AlreadyExists(\"e\\u{301}\")"},
        AttribCase{"name bytes that are not UTF-8",
                   [] { return AttribError::already_exists("n\xFF"); },
                   "AlreadyExists(\"n\\xff\")"},
        AttribCase{
            "TypeMismatch, largest identity",
            [] { return AttribError::type_mismatch(ElementTypeId{0}, ElementTypeId{kMaxU64}); },
            "TypeMismatch { expected: TypeId { t: 0 }, actual: TypeId { t: "
            "18446744073709551615 } }"},
        AttribCase{"TypeMismatch, shared text and f32",
                   [] {
                     // The order matters: the first argument is printed as expected and the second
                     // as actual, matching the prepared text.
                     return AttribError::type_mismatch(shared_text_type_id(),
                                                       type_id_of<float, 1>());
                   },
                   kSharedTextVsF32},
        AttribCase{"WrongSize 0 3", [] { return AttribError::wrong_size(0, 3); },
                   "WrongSize { expected_size: 0, given_size: 3 }"},
        AttribCase{"WrongSize largest", [] { return AttribError::wrong_size(kMaxU64, 1); },
                   "WrongSize { expected_size: 18446744073709551615, given_size: 1 }"},
        AttribCase{"KindMismatchFoundDirect",
                   [] { return AttribError::kind_mismatch_found_direct(); },
                   "KindMismatchFoundDirect"},
        AttribCase{"KindMismatchFoundIndirect",
                   [] { return AttribError::kind_mismatch_found_indirect(); },
                   "KindMismatchFoundIndirect"},
        AttribCase{"MissingAttributeValueCache",
                   [] { return AttribError::missing_attribute_value_cache(); },
                   "MissingAttributeValueCache"}));

// A wrapped error appears in full between "Attrib(" and ")", with its own escaping and fields
// intact. The three kinds without a payload take no arguments, so their factory functions serve
// directly as the make pointer.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, BridgeErrorText,
    ::testing::Values(
        BridgeCase{"Attrib WrongSize 4 2", [] { return wrap(AttribError::wrong_size(4, 2)); },
                   "Attrib(WrongSize { expected_size: 4, given_size: 2 })"},
        BridgeCase{"Attrib AlreadyExists uv",
                   [] { return wrap(AttribError::already_exists("uv")); },
                   "Attrib(AlreadyExists(\"uv\"))"},
        BridgeCase{"Attrib MissingAttributeValueCache",
                   [] { return wrap(AttribError::missing_attribute_value_cache()); },
                   "Attrib(MissingAttributeValueCache)"},
        BridgeCase{"Internal", &BridgeError::internal, "Internal"},
        BridgeCase{"MeshMismatch", &BridgeError::mesh_mismatch, "MeshMismatch"},
        BridgeCase{"AttribNotFound", &BridgeError::attrib_not_found, "AttribNotFound"}));

TEST(AttribErrorRefusal, TypeMismatchStopsMidway) {
  const AttribError error = AttribError::type_mismatch(ElementTypeId{7}, ElementTypeId{8});
  // "TypeMismatch", " { ", "expected", ": ", "TypeId", " { ", "t", ": ", "7", ...
  LimitedSink sink(9);
  // The nine accepted writes are the pieces listed above, ending with the number 7. The tenth is
  // refused, and the result must be false although much of the text was already written.
  EXPECT_FALSE(format_attrib_error(error, sink));
  EXPECT_EQ(sink.text(), "TypeMismatch { expected: TypeId { t: 7");
  // Nine accepted writes plus one refused make 10; a higher count would mean that formatting went
  // on after the refusal.
  EXPECT_EQ(sink.attempts(), 10u);
}

TEST(AttribErrorRefusal, AlreadyExistsStopsInsideTheQuotedName) {
  const AttribError error = AttribError::already_exists("a\\b");
  // "AlreadyExists", "(", "\"", "a", "\\\\", ...
  LimitedSink sink(5);
  // The escaped backslash goes out as one write of two characters, so a refusal cannot split an
  // escape. Five writes pass and the sixth fails.
  EXPECT_FALSE(format_attrib_error(error, sink));
  EXPECT_EQ(sink.text(), "AlreadyExists(\"a\\\\");
  EXPECT_EQ(sink.attempts(), 6u);
}

TEST(AttribError, OwnsACopyOfTheName) {
  std::string name = "uv";
  AttribError error = AttribError::already_exists(name);
  // Changing the source string afterwards would show through if the error merely referred to it.
  name[0] = 'x';
  AttribError moved = std::move(error);
  EXPECT_EQ(moved.kind(), AttribError::Kind::AlreadyExists);
  EXPECT_EQ(moved.name(), "uv");
}

TEST(BridgeError, OnlyAttribNotFoundHasAMessage) {
  // The message is separate from the formatted text, which for this kind is AttribNotFound.
  EXPECT_EQ(BridgeError::attrib_not_found().message(), "Attribute not found");
  EXPECT_EQ(BridgeError::internal().message(), "");
  EXPECT_EQ(BridgeError::mesh_mismatch().message(), "");
  // Wrapping does not lend the inner error's text to the message; it stays empty.
  EXPECT_EQ(wrap(AttribError::wrong_size(1, 2)).message(), "");
}

TEST(BridgeErrorDeathTest, WrappedErrorOfAnotherKindIsFatal) {
  const BridgeError error = BridgeError::internal();
  // Callers must know that the error wraps one before asking for it. The parentheses are escaped
  // because the expected output is a regular expression.
  EXPECT_DEATH(error.attrib(), "BridgeError::attrib\\(\\) on an error that wraps none");
}

}  // namespace
}  // namespace tessaly
