/*
 * Checks what GU_Detail::addTuple does when the name it gets is already taken: hand the attribute
 * back, widen it in place, replace it, destroy it or return null. The Reuse fixture makes one int8
 * attribute, and its tests request a tuple again under various strategies, then look at the
 * returned pointer, the storage, the tuple size and the values. The same pointer coming back means
 * that the attribute itself was kept, so its earlier handles and values are what the test goes on
 * to examine. Other suites cover the conversion between text and numbers on replacement, the
 * special standing of P, and requests that are refused outright. Each test works on a GU_Detail of
 * its own.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Handle.h"
#include "GU/GU_Detail.h"

namespace {

// The constructor takes the failure, type, storage and tuple size strategies in this order, and
// trailing ones may be left out.
typedef GA_ReuseStrategy R;

// Requests below that pass no strategy depend on these values: they widen an attribute of a
// compatible type and replace any other, carrying its values over.
TEST(ReuseStrategy, DefaultsAreTheKits) {
  const GA_ReuseStrategy reuse;
  EXPECT_EQ(reuse.getFailureStrategy(), R::FAILURE_REPLACE_AND_COPY);
  EXPECT_EQ(reuse.getTypeStrategy(), R::TYPE_KEEP_COMPATIBLE);
  EXPECT_EQ(reuse.getStorageStrategy(), R::STORAGE_USE_BEST);
  EXPECT_EQ(reuse.getTupleSizeStrategy(), R::TUPLE_SIZE_USE_BEST);
  EXPECT_EQ(reuse.getOptionsStrategy(), R::OPTIONS_MERGE_MISSING);
}

// Two points with a public int8 point attribute "a" of tuple size 1, holding -5 and 7.
class Reuse : public ::testing::Test {
 protected:
  // The two values differ, so mixed-up points show, and the negative one shows whether the sign
  // survives a conversion.
  void SetUp() override {
    gdp.appendPointBlock(2);
    existing = gdp.addTuple(GA_STORE_INT8, GA_ATTRIB_POINT, "a", 1);
    ASSERT_NE(existing, nullptr);
    GA_RWHandleI handle(existing);
    handle.set(0, -5);
    handle.set(1, 7);
  }
  // Every request uses the name, owner and public scope of the existing attribute, so it always
  // meets it as long as it is there. The default of 0 is what new components and uncopied values
  // read as.
  GA_Attribute* add(GA_Storage storage, int tuple_size, const GA_ReuseStrategy& reuse = R()) {
    return gdp.addTuple(storage, GA_ATTRIB_POINT, GA_SCOPE_PUBLIC, "a", tuple_size,
                        GA_Defaults(0.0), nullptr, nullptr, reuse);
  }
  // Reads through existing, so it is meant for tests in which that attribute stays in the detail,
  // not for use after a request that replaces or destroys it.
  GA_Storage storage() const { return GA_ATINumeric::cast(existing)->getStorage(); }

  GU_Detail gdp;
  GA_Attribute* existing = nullptr;
};

// The default keeps the wider storage and the larger tuple size of the existing attribute and
// the request, with the values the attribute held.
struct Widening {
  // The label also becomes part of the test name, so it has to be unique and free of blanks and
  // punctuation other than underscores.
  const char* label;
  GA_Storage requested;
  int requested_size;
  GA_Storage kept;
  int kept_size;
};

// GoogleTest finds this overload by the argument's namespace and prints the label instead of the
// bytes of the struct.
void PrintTo(const Widening& w, std::ostream* os) {
  *os << w.label;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReuseDefault : public Reuse, public ::testing::WithParamInterface<Widening> {};

TEST_P(ReuseDefault, KeepsTheWiderStorageAndTheLargerTupleSize) {
  const Widening& w = GetParam();
  // The same pointer must come back: the attribute is widened where it stands, not replaced by a
  // copy.
  EXPECT_EQ(add(w.requested, w.requested_size), existing);
  EXPECT_EQ(storage(), w.kept);
  EXPECT_EQ(existing->getTupleSize(), w.kept_size);
  EXPECT_EQ(GA_ROHandleI(existing).get(0), -5);
  EXPECT_EQ(GA_ROHandleI(existing).get(1), 7);
  // Looks at the last component of point 1. With a kept size of 3 that is an added component,
  // which reads 0; with a kept size of 1 it is component 0 itself, still 7.
  EXPECT_EQ(GA_ROHandleI(existing).get(1, w.kept_size - 1), w.kept_size > 1 ? 0 : 7);
}

// The integer rows keep the wider storage whichever side brings it: bool meeting int8 stays int8,
// int64 meeting int8 becomes int64. An int8 value fits even into a real16 exactly, so the real
// rows end at the requested storage with -5 and 7 intact.
INSTANTIATE_TEST_SUITE_P(
    Requests, ReuseDefault,
    ::testing::Values(Widening{"same", GA_STORE_INT8, 1, GA_STORE_INT8, 1},
                      Widening{"narrower_integer", GA_STORE_BOOL, 1, GA_STORE_INT8, 1},
                      Widening{"wider_integer", GA_STORE_INT64, 1, GA_STORE_INT64, 1},
                      Widening{"larger_tuple", GA_STORE_INT8, 3, GA_STORE_INT8, 3},
                      Widening{"real64_and_larger", GA_STORE_REAL64, 3, GA_STORE_REAL64, 3},
                      Widening{"half", GA_STORE_REAL16, 2, GA_STORE_REAL16, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// The second request is smaller in both respects, 2 against 4 components and int8 against int32,
// and must shrink nothing.
TEST_F(Reuse, DefaultKeepsALargerExistingTupleAndConvertsWrites) {
  ASSERT_EQ(add(GA_STORE_INT32, 4), existing);
  EXPECT_EQ(add(GA_STORE_INT8, 2), existing);
  EXPECT_EQ(existing->getTupleSize(), 4);
  EXPECT_EQ(storage(), GA_STORE_INT32);
  // Writes through a handle of another type convert to the attribute's storage.
  GA_RWHandleD handle(existing);
  // 300.5 loses its fraction in the int32 storage. The 300 that remains would not fit int8, so it
  // also shows that the storage was really widened.
  handle.set(1, 300.5);
  EXPECT_EQ(GA_ROHandleI(existing).get(1), 300);
  EXPECT_EQ(GA_ROHandleI(existing).get(0), -5);
}

// Going from int64 to the requested real32 would lose precision for large integers, and the result
// is real64, wider than the request. The other way round, a real32 attribute that meets an int8
// request stays real32.
TEST(ReuseDefaultAcrossClasses, AnIntegerAttributeMeetingARealRequestBecomesReal) {
  GU_Detail gdp;
  gdp.appendPoint();
  GA_Attribute* wide = gdp.addTuple(GA_STORE_INT64, GA_ATTRIB_POINT, "w", 1);
  GA_RWHandleT<int64>(wide).set(0, 1 << 20);
  EXPECT_EQ(gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "w", 1), wide);
  EXPECT_EQ(GA_ATINumeric::cast(wide)->getStorage(), GA_STORE_REAL64);
  EXPECT_EQ(GA_ROHandleD(wide).get(0), double(1 << 20));
  GA_Attribute* real = gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "r", 1);
  EXPECT_EQ(gdp.addTuple(GA_STORE_INT8, GA_ATTRIB_POINT, "r", 1), real);
  EXPECT_EQ(GA_ATINumeric::cast(real)->getStorage(), GA_STORE_REAL32);
}

// Number and string are not compatible types, so the default failure strategy makes a new
// attribute and writes the old values as text.
TEST_F(Reuse, DefaultReplacesAnAttributeOfTheOtherTypeAndCopiesItsValues) {
  GA_Attribute* replaced = add(GA_STORE_STRING, 2);
  ASSERT_NE(replaced, nullptr);
  EXPECT_TRUE(GA_ATIString::isType(replaced));
  EXPECT_EQ(gdp.findPointAttribute("a"), replaced);
  // The two entries are P and the new attribute, so the old one is gone from the list.
  EXPECT_EQ(gdp.pointAttribs().entries(), 2);
  const GA_ATIString* strings = GA_ATIString::cast(replaced);
  EXPECT_STREQ(strings->getString(0), "-5");
  EXPECT_STREQ(strings->getString(1), "7");
  // The old tuple had one component, so there was nothing to copy into the second, which has no
  // string.
  EXPECT_EQ(strings->getString(1, 1), nullptr);
}

// A string attribute replaced by a numeric one: a text that is a number wholly becomes it; any
// other text leaves the new attribute's default (here -7).
struct TextCopy {
  // The value is what point 0 must read after the replacement; -7 in a row means that the text was
  // not taken as a number.
  const char* name;
  const char* text;
  float value;
};

void PrintTo(const TextCopy& c, std::ostream* os) {
  *os << c.name;
}

class ReuseDefaultCopiesText : public ::testing::TestWithParam<TextCopy> {};

TEST_P(ReuseDefaultCopiesText, IntoARealAttribute) {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  GA_ATIString* strings = GA_ATIString::cast(gdp.addStringTuple(GA_ATTRIB_POINT, "s", 1));
  ASSERT_NE(strings, nullptr);
  // Only point 0 gets a text; point 1 stays without one for the last check.
  strings->setString(0, GetParam().text);
  // This request replaces the string attribute, so the pointer strings is not used from here on.
  // The default of -7 cannot be mistaken for a failed parse that yields 0.
  GA_Attribute* numbers = gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "s", 1, GA_Defaults(-7.0));
  ASSERT_TRUE(GA_ATINumeric::isType(numbers));
  EXPECT_EQ(GA_ROHandleF(numbers).get(0), GetParam().value);
  // A point without a string keeps the default too.
  EXPECT_EQ(GA_ROHandleF(numbers).get(1), -7.0f);
}

// The whole text has to parse: 12abc does not count as 12, while a leading space is accepted. The
// numbers 2.5 and 1 are exact in real32, so the test can compare for equality.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReuseDefaultCopiesText,
    ::testing::Values(TextCopy{"ANumber", "2.5", 2.5f}, TextCopy{"AWord", "two", -7.0f},
                      TextCopy{"ANumberWithTrailingCharacters", "12abc", -7.0f},
                      TextCopy{"ANumberAfterASpace", " 1", 1.0f},
                      TextCopy{"TheEmptyText", "", -7.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Each value is written with the digits its own precision needs. Formatting the real32 value as a
// double would give 0.10000000149011612 instead of 0.1.
TEST(ReuseDefaultCopies, RealsBecomeTheirShortestText) {
  GU_Detail gdp;
  gdp.appendPoint();
  GA_Attribute* single = gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "f", 1);
  GA_RWHandleF(single).set(0, 0.1f);
  GA_Attribute* wide = gdp.addTuple(GA_STORE_REAL64, GA_ATTRIB_POINT, "d", 1);
  GA_RWHandleD(wide).set(0, 0.1);
  EXPECT_STREQ(GA_ATIString::cast(gdp.addStringTuple(GA_ATTRIB_POINT, "f", 1))->getString(0),
               "0.1");
  EXPECT_STREQ(GA_ATIString::cast(gdp.addStringTuple(GA_ATTRIB_POINT, "d", 1))->getString(0),
               "0.1");
}

// STORAGE_MATCH_EXACT rejects int32 against int8, and the null result leaves the attribute in
// place with its storage unchanged.
TEST_F(Reuse, FailNullRefusesAndKeepsTheExistingAttribute) {
  EXPECT_EQ(add(GA_STORE_INT32, 1,
                R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_MATCH_EXACT)),
            nullptr);
  EXPECT_EQ(gdp.findPointAttribute("a"), existing);
  EXPECT_EQ(storage(), GA_STORE_INT8);
}

// The size 2 does not match the existing 1, yet the caller gets a non-null pointer. With this
// strategy a caller has to check the tuple size itself.
TEST_F(Reuse, FailExistingHandsItBackUnchanged) {
  EXPECT_EQ(add(GA_STORE_INT8, 2,
                R(R::FAILURE_RETURN_EXISTING, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_KEEP_EXISTING,
                  R::TUPLE_SIZE_MATCH)),
            existing);
  EXPECT_EQ(existing->getTupleSize(), 1);
}

// The request fails because a string does not suit the numeric attribute. The old attribute is
// removed and no new one takes its place, so the result is null as well.
TEST_F(Reuse, FailDestroyRemovesIt) {
  EXPECT_EQ(add(GA_STORE_STRING, 1, R(R::FAILURE_DESTROY)), nullptr);
  EXPECT_EQ(gdp.findPointAttribute("a"), nullptr);
}

// Unlike the default strategy, this one copies nothing: point 0 reads the default 0, not -5.
TEST_F(Reuse, FailReplaceMakesANewAttributeWithItsDefaults) {
  GA_Attribute* replaced = add(
      GA_STORE_REAL32, 2, R(R::FAILURE_REPLACE, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_MATCH_EXACT));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(GA_ATINumeric::cast(replaced)->getStorage(), GA_STORE_REAL32);
  EXPECT_EQ(replaced->getTupleSize(), 2);
  EXPECT_EQ(GA_ROHandleF(replaced).get(0), 0.0f);
  EXPECT_EQ(gdp.findPointAttribute("a"), replaced);
}

// Width does not matter within a class, so int64 is accepted for the int8 attribute, while real32
// is of another class and gives null.
TEST_F(Reuse, StorageClassAcceptsIntegersOnly) {
  const R same_class(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_MATCH_CLASS);
  EXPECT_EQ(add(GA_STORE_INT64, 1, same_class), existing);
  EXPECT_EQ(add(GA_STORE_REAL32, 1, same_class), nullptr);
}

// The three requests build on each other. The first widens int8 to int32, and the narrower int16
// then changes nothing. The last would widen to int64 but fails on its tuple size of 2, and the
// storage must still be int32: a failing request may not leave half of its change behind.
TEST_F(Reuse, PromoteWidensInPlaceKeepingTheValues) {
  const R promote(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_USE_BEST,
                  R::TUPLE_SIZE_MATCH);
  EXPECT_EQ(add(GA_STORE_INT32, 1, promote), existing);
  EXPECT_EQ(storage(), GA_STORE_INT32);
  EXPECT_EQ(GA_ROHandleI(existing).get(0), -5);
  EXPECT_EQ(add(GA_STORE_INT16, 1, promote), existing);
  EXPECT_EQ(storage(), GA_STORE_INT32);
  EXPECT_EQ(add(GA_STORE_INT64, 2, promote), nullptr);
  EXPECT_EQ(storage(), GA_STORE_INT32);
}

// A request for three real64 components succeeds with one int8 component, so a non-null result
// promises neither the storage nor the size that was asked for.
TEST_F(Reuse, StorageAnyAndTupleAnyHandItBackAsItIs) {
  EXPECT_EQ(add(GA_STORE_REAL64, 3,
                R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_KEEP_EXISTING,
                  R::TUPLE_SIZE_KEEP_EXISTING)),
            existing);
  EXPECT_EQ(storage(), GA_STORE_INT8);
  EXPECT_EQ(existing->getTupleSize(), 1);
}

// The order matters. A size of 2 is refused at first, both as an exact match and as a minimum,
// because the attribute has 1 component. TUPLE_SIZE_USE_BEST then grows it to 3, after which the
// same minimum of 2 is met and the attribute comes back.
TEST_F(Reuse, TupleSizeStrategies) {
  EXPECT_EQ(add(GA_STORE_INT8, 2,
                R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_KEEP_EXISTING,
                  R::TUPLE_SIZE_MATCH)),
            nullptr);
  EXPECT_EQ(add(GA_STORE_INT8, 2,
                R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_KEEP_EXISTING,
                  R::TUPLE_SIZE_AT_LEAST)),
            nullptr);
  EXPECT_EQ(add(GA_STORE_INT8, 3,
                R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_KEEP_EXISTING,
                  R::TUPLE_SIZE_USE_BEST)),
            existing);
  EXPECT_EQ(existing->getTupleSize(), 3);
  EXPECT_EQ(GA_ROHandleI(existing).get(0, 0), -5);
  // The component added by growing starts at 0, while the existing one keeps -5.
  EXPECT_EQ(GA_ROHandleI(existing).get(0, 2), 0);
  EXPECT_EQ(add(GA_STORE_INT8, 2,
                R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_COMPATIBLE, R::STORAGE_KEEP_EXISTING,
                  R::TUPLE_SIZE_AT_LEAST)),
            existing);
}

// With TYPE_KEEP_ANY the result may be of the other type, so a caller has to check it before using
// it as numeric.
TEST_F(Reuse, TypeAnyHandsBackAStringForANumericRequest) {
  GA_Attribute* strings = gdp.addStringTuple(GA_ATTRIB_POINT, "s", 1);
  EXPECT_EQ(gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, GA_SCOPE_PUBLIC, "s", 1, GA_Defaults(0.0),
                         nullptr, nullptr, R(R::FAILURE_RETURN_NULL, R::TYPE_KEEP_ANY)),
            strings);
}

// The same name can stand on primitives and in the private scope without touching the public point
// attribute, and findPointAttribute still finds the public one.
TEST_F(Reuse, NamesAreTheirOwnPerScopeAndBetweenPointsAndPrimitives) {
  GA_Attribute* on_primitives = gdp.addTuple(GA_STORE_STRING, GA_ATTRIB_PRIMITIVE, "a", 1);
  GA_Attribute* private_one =
      gdp.addTuple(GA_STORE_STRING, GA_ATTRIB_POINT, GA_SCOPE_PRIVATE, "a", 1);
  ASSERT_NE(on_primitives, nullptr);
  ASSERT_NE(private_one, nullptr);
  EXPECT_NE(private_one, existing);
  EXPECT_EQ(gdp.findPointAttribute("a"), existing);
}

// P does not follow the usual rules. A request for two int32 components hands it back unchanged,
// while real64 widens it in place.
TEST(ReuseOfP, PIsHandedBackAndNeverReplaced) {
  GU_Detail gdp;
  GA_Attribute* p = gdp.getP();
  EXPECT_EQ(gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "P", 2), p);
  EXPECT_EQ(GA_ATINumeric::cast(p)->getStorage(), GA_STORE_REAL32);
  EXPECT_EQ(p->getTupleSize(), 3);
  EXPECT_EQ(gdp.addTuple(GA_STORE_REAL64, GA_ATTRIB_POINT, "P", 3), p);
  EXPECT_EQ(GA_ATINumeric::cast(p)->getStorage(), GA_STORE_REAL64);
  // A string request would replace another attribute by default, but for P it gives null. Even
  // FAILURE_DESTROY leaves P where it is, so pointers to it stay good.
  EXPECT_EQ(gdp.addTuple(GA_STORE_STRING, GA_ATTRIB_POINT, "P", 1), nullptr);
  EXPECT_EQ(gdp.addTuple(GA_STORE_STRING, GA_ATTRIB_POINT, GA_SCOPE_PUBLIC, "P", 1,
                         GA_Defaults(0.0), nullptr, nullptr, R(R::FAILURE_DESTROY)),
            nullptr);
  EXPECT_EQ(gdp.getP(), p);
  EXPECT_EQ(gdp.findPointAttribute("P"), p);
}

struct Refusal {
  const char* label;
  GA_Storage storage;
  // Owner and scope are plain integers so that a row can hold numbers outside the enumerations,
  // such as 4, -1 or 3; the test casts them at the call.
  int owner;
  int scope;
  const char* name;
  int tuple_size;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.label;
}

class AddTupleRefuses : public ::testing::TestWithParam<Refusal> {};

// The one entry left in the list is P, so a refused request adds nothing.
TEST_P(AddTupleRefuses, WithNullAndNoChange) {
  const Refusal& r = GetParam();
  GU_Detail gdp;
  gdp.appendPoint();
  EXPECT_EQ(gdp.addTuple(r.storage, static_cast<GA_AttributeOwner>(r.owner),
                         static_cast<GA_AttributeScope>(r.scope), r.name, r.tuple_size),
            nullptr);
  EXPECT_EQ(gdp.pointAttribs().entries(), 1);
}

// Each row breaks a single rule and is otherwise an acceptable request, so a row that fails points
// to the rule concerned.
INSTANTIATE_TEST_SUITE_P(
    Requests, AddTupleRefuses,
    ::testing::Values(Refusal{"invalid_storage", GA_STORE_INVALID, 1, 0, "a", 1},
                      Refusal{"unknown_storage", static_cast<GA_Storage>(10), 1, 0, "a", 1},
                      Refusal{"unknown_owner", GA_STORE_INT32, 4, 0, "a", 1},
                      Refusal{"negative_owner", GA_STORE_INT32, -1, 0, "a", 1},
                      Refusal{"unknown_scope", GA_STORE_INT32, 1, 3, "a", 1},
                      Refusal{"tuple_size_0", GA_STORE_INT32, 1, 0, "a", 0},
                      Refusal{"empty_name", GA_STORE_INT32, 1, 0, "", 1},
                      Refusal{"null_name", GA_STORE_INT32, 1, 0, nullptr, 1},
                      Refusal{"leading_digit", GA_STORE_INT32, 1, 0, "1a", 1},
                      Refusal{"blank", GA_STORE_INT32, 1, 0, "a b", 1},
                      Refusal{"non_ascii", GA_STORE_STRING, 1, 0, "caf\xc3\xa9", 1}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
