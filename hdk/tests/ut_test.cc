#include <cerrno>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "UT/UT_IStream.h"
#include "UT/UT_Interrupt.h"
#include "UT/UT_String.h"
#include "UT/UT_StringArray.h"
#include "UT/UT_StringHolder.h"
#include "UT/UT_WorkBuffer.h"

namespace {

struct Extension {
  const char* name;
  const char* extension;  // null for none
};

void PrintTo(const Extension& e, std::ostream* os) {
  *os << (e.name ? e.name : "(null)");
}

class FileExtension : public ::testing::TestWithParam<Extension> {};

TEST_P(FileExtension, OfTheLastPathComponent) {
  const UT_String name(GetParam().name);
  const char* extension = name.fileExtension();
  if (GetParam().extension) {
    ASSERT_NE(extension, nullptr);
    EXPECT_STREQ(extension, GetParam().extension);
  } else {
    EXPECT_EQ(extension, nullptr) << extension;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileExtension,
    ::testing::Values(Extension{"mesh.msh", ".msh"}, Extension{"MESH.MSH", ".MSH"},
                      Extension{"a.b.msh2", ".msh2"}, Extension{"dir.d/mesh", nullptr},
                      Extension{"dir.d/mesh.msh", ".msh"}, Extension{"name.", "."},
                      Extension{".msh", nullptr}, Extension{"dir/.msh", nullptr},
                      Extension{"noext", nullptr}, Extension{"", nullptr},
                      Extension{nullptr, nullptr}));

struct ValidName {
  const char* before;
  const char* safechars;
  const char* after;
  bool changed;
};

void PrintTo(const ValidName& v, std::ostream* os) {
  *os << v.before;
}

class ForceValidVariableName : public ::testing::TestWithParam<ValidName> {};

TEST_P(ForceValidVariableName, ReplacesAndPrefixes) {
  UT_String name(std::string(GetParam().before));
  EXPECT_EQ(name.forceValidVariableName(GetParam().safechars), GetParam().changed);
  EXPECT_STREQ(name.c_str(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Names, ForceValidVariableName,
                         ::testing::Values(ValidName{"Cd", nullptr, "Cd", false},
                                           ValidName{"my attr-1", nullptr, "my_attr_1", true},
                                           ValidName{"3d", nullptr, "_3d", true},
                                           ValidName{"", nullptr, "", false},
                                           ValidName{"a.b:c", ".", "a.b_c", true},
                                           ValidName{"caf\xc3\xa9", nullptr, "caf__", true},
                                           ValidName{"_x9", nullptr, "_x9", false},
                                           ValidName{"9", nullptr, "_9", true}));

TEST(UTString, NullAndEmbeddedNul) {
  UT_String null_string;
  EXPECT_EQ(null_string.c_str(), nullptr);
  EXPECT_FALSE(null_string.forceValidVariableName());
  EXPECT_EQ(null_string.fileExtension(), nullptr);
  UT_String with_nul(std::string("a\0b", 3));
  EXPECT_EQ(with_nul.length(), 3);
  EXPECT_TRUE(with_nul.forceValidVariableName());
  EXPECT_STREQ(with_nul.c_str(), "a_b");
}

TEST(UTStringHolder, OwnsACopyAndSurvivesMoves) {
  char text[] = "short";
  UT_StringHolder holder(text);
  text[0] = 'X';
  EXPECT_STREQ(holder.c_str(), "short");
  UT_StringHolder moved(std::move(holder));
  EXPECT_STREQ(moved.c_str(), "short");
  EXPECT_EQ(moved.length(), 5);
  UT_StringHolder assigned;
  assigned = moved;
  EXPECT_EQ(assigned, moved);
  EXPECT_NE(assigned.c_str(), moved.c_str());
  UT_StringHolder bytes("a\0b", 3);
  EXPECT_EQ(bytes.length(), 3);
  EXPECT_EQ(bytes.toStdString(), std::string("a\0b", 3));
}

TEST(UTStringHolder, NullAndEmpty) {
  const UT_StringHolder null_holder(static_cast<const char*>(nullptr));
  const UT_StringHolder empty("");
  EXPECT_EQ(null_holder.buffer(), nullptr);
  EXPECT_STREQ(null_holder.c_str(), "");
  EXPECT_NE(empty.buffer(), nullptr);
  EXPECT_FALSE(empty.isstring());
  EXPECT_EQ(null_holder, empty);
}

TEST(UTStringRef, BorrowsAndCompares) {
  const char* text = "beta";
  const UT_StringRef ref(text);
  EXPECT_EQ(ref.buffer(), text);
  EXPECT_TRUE(UT_StringRef("alpha") < ref);
  EXPECT_TRUE(UT_StringRef("bet") < ref);
  EXPECT_FALSE(ref < UT_StringRef("beta"));
  EXPECT_EQ(UT_StringHolder(ref), ref);
}

TEST(UTStringArray, AppendAndFind) {
  UT_StringArray names;
  EXPECT_EQ(names.append("a"), 0);
  EXPECT_EQ(names.append("b"), 1);
  EXPECT_EQ(names.find("b"), 1);
  EXPECT_EQ(names.find("c"), -1);
  EXPECT_EQ(names(0), "a");
  EXPECT_EQ(names.entries(), 2);
}

TEST(UTWorkBuffer, HoldsBytesWithATerminatingNul) {
  UT_WorkBuffer buffer;
  EXPECT_STREQ(buffer.buffer(), "");
  buffer.append("ab\0c", 4);
  buffer.append('d');
  EXPECT_EQ(buffer.length(), 5);
  EXPECT_EQ(buffer.buffer()[5], '\0');
  buffer.strcpy("xy");
  EXPECT_EQ(buffer.toStdString(), "xy");
}

std::string big_text() {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += std::to_string(i) + '\n';
  }
  return text;
}

TEST(UTIStream, MemoryStreamGetAllReadsTheRest) {
  const std::string text = big_text();
  UT_IStream is(text.data(), text.size(), UT_ISTREAM_BINARY);
  EXPECT_TRUE(is.isBinary());
  char head[3];
  EXPECT_EQ(is.bread(head, 3), 3);
  UT_WorkBuffer buffer;
  buffer.append("old");
  ASSERT_TRUE(is.getAll(buffer));
  EXPECT_EQ(buffer.toStdString(), text.substr(3));
  EXPECT_TRUE(is.isEof());
  EXPECT_TRUE(is.getAll(buffer));
  EXPECT_EQ(buffer.length(), 0);
}

TEST(UTIStream, EmptyStream) {
  UT_IStream is("", 0, UT_ISTREAM_BINARY);
  UT_WorkBuffer buffer;
  EXPECT_TRUE(is.getAll(buffer));
  EXPECT_EQ(buffer.length(), 0);
}

TEST(UTIStream, FailingPartWay) {
  const std::string text = big_text();
  UT_IStream is(text.data(), text.size(), UT_ISTREAM_BINARY);
  is.failAfter(70000);
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_TRUE(is.isError());
  EXPECT_EQ(buffer.toStdString(), text.substr(0, 70000));
  char more[4];
  EXPECT_EQ(is.bread(more, 4), 0);
}

TEST(UTIStream, FailingAtOnce) {
  UT_IStream is("abc", 3, UT_ISTREAM_BINARY);
  is.failAfter(0);
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_EQ(buffer.length(), 0);
}

TEST(UTIFStream, ReadsAFileWhole) {
  const std::string text = big_text();
  const std::string path = ::testing::TempDir() + "hdk_ifstream.bin";
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);

  UT_IFStream is;
  ASSERT_TRUE(is.open(path.c_str()));
  UT_WorkBuffer buffer;
  ASSERT_TRUE(is.getAll(buffer));
  EXPECT_EQ(buffer.toStdString(), text);
  EXPECT_TRUE(is.close());
  EXPECT_FALSE(is.getAll(buffer));

  UT_IFStream failing(path.c_str());
  failing.failAfter(10);
  EXPECT_FALSE(failing.getAll(buffer));
  EXPECT_EQ(buffer.length(), 10);
  std::remove(path.c_str());
}

TEST(UTIFStream, RefusesMissingFilesDirectoriesAndDevices) {
  UT_IFStream is;
  errno = 0;
  EXPECT_FALSE(is.open("/nonexistent-dir/file.msh"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(is.isError());
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_FALSE(is.open(::testing::TempDir().c_str()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(is.open("/dev/zero"));
  EXPECT_EQ(errno, EINVAL);
}

TEST(UTIStream, OverACFile) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("hello", file);
  std::rewind(file);
  {
    UT_IStream is(file);
    UT_WorkBuffer buffer;
    ASSERT_TRUE(is.getAll(buffer));
    EXPECT_EQ(buffer.toStdString(), "hello");
  }
  EXPECT_EQ(std::fclose(file), 0);
}

class Interrupt : public ::testing::Test {
 protected:
  void TearDown() override { UTgetInterrupt()->setInterrupted(false); }
};

TEST_F(Interrupt, ScopesOpenAndCloseOperations) {
  UT_Interrupt* boss = UTgetInterrupt();
  const int depth = boss->getOpDepth();
  {
    UT_AutoInterrupt outer("outer");
    UT_AutoInterrupt inner("inner", boss);
    EXPECT_EQ(boss->getOpDepth(), depth + 2);
    EXPECT_STREQ(boss->getOpName(depth + 1), "inner");
    EXPECT_FALSE(inner.wasInterrupted());
    boss->setInterrupted(true);
    EXPECT_TRUE(outer.wasInterrupted());
  }
  EXPECT_EQ(boss->getOpDepth(), depth);
}

TEST_F(Interrupt, WithoutAServiceNothingIsInterrupted) {
  UTgetInterrupt()->setInterrupted(true);
  UT_AutoInterrupt scope("alone", nullptr);
  EXPECT_FALSE(scope.wasInterrupted());
}

}  // namespace
