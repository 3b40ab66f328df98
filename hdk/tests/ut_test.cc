/*
 * Exercises the UT string, buffer, stream, interrupt and error classes. The largest part follows
 * bytes from a UT_IStream or UT_IFStream through getAll into a UT_WorkBuffer, at sizes on both
 * sides of the change from copying to mapping, after partial reads and after failures. getAll
 * replaces what the buffer held and returns true if it delivered bytes, so a caller has to ask
 * isError() too before taking them for the whole. The interrupt and error managers are shared by
 * the process, so their fixtures reset them around the tests.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "UT/UT_ErrorManager.h"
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

// Streaming a null char pointer is undefined, so the row without a name gets a text of its own.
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
    // The message after the check is evaluated only when the check fails, and then extension is
    // not null.
    EXPECT_EQ(extension, nullptr) << extension;
  }
}

// The extension runs from the last dot of the last path component and keeps its case. A dot in a
// directory name does not count, a dot at the end is an extension by itself, and a name that
// begins with its only dot is all extension.
INSTANTIATE_TEST_SUITE_P(
    Names, FileExtension,
    ::testing::Values(Extension{"mesh.msh", ".msh"}, Extension{"MESH.MSH", ".MSH"},
                      Extension{"a.b.msh2", ".msh2"}, Extension{"dir.d/mesh", nullptr},
                      Extension{"dir.d/mesh.msh", ".msh"}, Extension{"name.", "."},
                      Extension{".msh", ".msh"}, Extension{"dir/.msh", ".msh"},
                      Extension{"noext", nullptr}, Extension{"", nullptr},
                      Extension{nullptr, nullptr}));

struct ValidName {
  const char* before;
  // Lists characters to be left alone besides letters, digits and underscores; null adds none.
  const char* safechars;
  const char* after;
  bool changed;
};

void PrintTo(const ValidName& v, std::ostream* os) {
  *os << v.before;
}

class ForceValidVariableName : public ::testing::TestWithParam<ValidName> {};

// The return value tells whether the name was altered, so it must agree with the comparison of the
// text.
TEST_P(ForceValidVariableName, ReplacesAndPrefixes) {
  UT_String name(std::string(GetParam().before));
  EXPECT_EQ(name.forceValidVariableName(GetParam().safechars), GetParam().changed);
  EXPECT_STREQ(name.c_str(), GetParam().after);
}

// A leading digit is kept behind an added underscore, so 3d becomes _3d. Replacement goes byte by
// byte: the two bytes of the accented letter give two underscores. With the dot listed as
// harmless, a.b:c loses only its colon.
INSTANTIATE_TEST_SUITE_P(Names, ForceValidVariableName,
                         ::testing::Values(ValidName{"Cd", nullptr, "Cd", false},
                                           ValidName{"my attr-1", nullptr, "my_attr_1", true},
                                           ValidName{"3d", nullptr, "_3d", true},
                                           ValidName{"", nullptr, "", false},
                                           ValidName{"a.b:c", ".", "a.b_c", true},
                                           ValidName{"caf\xc3\xa9", nullptr, "caf__", true},
                                           ValidName{"_x9", nullptr, "_x9", false},
                                           ValidName{"9", nullptr, "_9", true}));

// A UT_String without text returns null from c_str(), so callers have to test for it; the other
// operations accept it and report no change and no extension.
TEST(UTString, NullAndEmbeddedNul) {
  UT_String null_string;
  EXPECT_EQ(null_string.c_str(), nullptr);
  EXPECT_FALSE(null_string.forceValidVariableName());
  EXPECT_EQ(null_string.fileExtension(), nullptr);
  // As the host's, the copy from a std::string stops at the first NUL.
  UT_String with_nul(std::string("a\0b", 3));
  EXPECT_EQ(with_nul.length(), 1);
  EXPECT_STREQ(with_nul.c_str(), "a");
}

TEST(UTStringHolder, OwnsACopyAndSurvivesMoves) {
  char text[] = "short";
  UT_StringHolder holder(text);
  // Altering the source afterwards shows that the holder has bytes of its own.
  text[0] = 'X';
  EXPECT_STREQ(holder.c_str(), "short");
  UT_StringHolder moved(std::move(holder));
  EXPECT_STREQ(moved.c_str(), "short");
  EXPECT_EQ(moved.length(), 5);
  UT_StringHolder assigned;
  assigned = moved;
  EXPECT_EQ(assigned, moved);
  // Equal contents at different addresses: assignment makes a second copy.
  EXPECT_NE(assigned.c_str(), moved.c_str());
  // With an explicit length the NUL in the middle is kept as one of the bytes, unlike in a
  // UT_String.
  UT_StringHolder bytes("a\0b", 3);
  EXPECT_EQ(bytes.length(), 3);
  EXPECT_EQ(bytes.toStdString(), std::string("a\0b", 3));
}

// A holder made from null and one made from an empty text compare equal and both give a usable
// c_str(). Only buffer() tells them apart.
TEST(UTStringHolder, NullAndEmpty) {
  const UT_StringHolder null_holder(static_cast<const char*>(nullptr));
  const UT_StringHolder empty("");
  EXPECT_EQ(null_holder.buffer(), nullptr);
  EXPECT_STREQ(null_holder.c_str(), "");
  EXPECT_NE(empty.buffer(), nullptr);
  EXPECT_FALSE(empty.isstring());
  EXPECT_EQ(null_holder, empty);
}

// The reference points at the caller's bytes, so these have to outlive it. A proper prefix sorts
// first, so bet comes before beta, and equal texts are not less.
TEST(UTStringRef, BorrowsAndCompares) {
  const char* text = "beta";
  const UT_StringRef ref(text);
  EXPECT_EQ(ref.buffer(), text);
  EXPECT_TRUE(UT_StringRef("alpha") < ref);
  EXPECT_TRUE(UT_StringRef("bet") < ref);
  EXPECT_FALSE(ref < UT_StringRef("beta"));
  EXPECT_EQ(UT_StringHolder(ref), ref);
}

// append returns the index of the new entry, and find returns -1 for a name that is not there.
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
  // The explicit length takes in the NUL, so 4 bytes and the appended character make 5. The
  // terminating NUL sits at index 5 and is not counted in the length.
  buffer.append("ab\0c", 4);
  buffer.append('d');
  EXPECT_EQ(buffer.length(), 5);
  EXPECT_EQ(buffer.buffer()[5], '\0');
  buffer.strcpy("xy");
  EXPECT_EQ(buffer.toStdString(), "xy");
}

// Gives 588890 bytes: 10 lines of 2 bytes, 90 of 3, 900 of 4, 9000 of 5 and 90000 of 6. No two
// lines are alike, so a block that is lost, repeated or misplaced shows.
std::string big_text() {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += std::to_string(i) + '\n';
  }
  return text;
}

// getAll starts where bread stopped, at byte 3, and discards the text that the buffer held before.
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
  // Nothing is left: false, and no error.
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_FALSE(is.isError());
  EXPECT_EQ(buffer.length(), 0);
}

// False alone does not mean a failure; isError() tells an empty stream from a broken one.
TEST(UTIStream, AnEmptyStreamGivesFalseWithoutAnError) {
  UT_IStream is("", 0, UT_ISTREAM_BINARY);
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_FALSE(is.isError());
  EXPECT_EQ(buffer.length(), 0);
}

// As the host's: what was read before the failure comes with true, and only isError() tells.
TEST(UTIStream, FailingPartWayGivesTrueAndAnError) {
  const std::string text = big_text();
  UT_IStream is(text.data(), text.size(), UT_ISTREAM_BINARY);
  is.failAfter(70000);
  UT_WorkBuffer buffer;
  EXPECT_TRUE(is.getAll(buffer));
  EXPECT_TRUE(is.isError());
  EXPECT_EQ(buffer.toStdString(), text.substr(0, 70000));
  char more[4];
  // Once the stream has failed, further reads give nothing.
  EXPECT_EQ(is.bread(more, 4), 0);
}

// With no byte delivered before the failure getAll returns false, unlike the failure part-way.
TEST(UTIStream, FailingAtOnce) {
  UT_IStream is("abc", 3, UT_ISTREAM_BINARY);
  is.failAfter(0);
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_TRUE(is.isError());
  EXPECT_EQ(buffer.length(), 0);
}

TEST(UTIFStream, ReadsAFileWhole) {
  const std::string text = big_text();
  const std::string path = ::testing::TempDir() + "hdk_ifstream.bin";
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(text.data(), 1, text.size(), out);
  // The file has to be closed before the stream opens it, or buffered bytes might still be
  // missing.
  std::fclose(out);

  UT_IFStream is;
  ASSERT_TRUE(is.open(path.c_str()));
  UT_WorkBuffer buffer;
  ASSERT_TRUE(is.getAll(buffer));
  EXPECT_EQ(buffer.toStdString(), text);
  EXPECT_TRUE(is.close());
  // A closed stream has nothing to give, so getAll returns false.
  EXPECT_FALSE(is.getAll(buffer));

  UT_IFStream failing(path.c_str());
  failing.failAfter(10);
  EXPECT_TRUE(failing.getAll(buffer));
  EXPECT_TRUE(failing.isError());
  // The buffer held the whole text until this call, so a length of 10 shows that it was replaced,
  // not extended.
  EXPECT_EQ(buffer.length(), 10);
  std::remove(path.c_str());
}

// A file of `bytes` bytes (a pattern without NULs) in the test's temporary directory, named
// for this process so that tests running side by side keep apart.
class FileBytes {
 public:
  FileBytes(const char* name, size_t bytes)
      : myPath(::testing::TempDir() + std::to_string(::getpid()) + "_" + name) {
    for (size_t i = 0; i < bytes; ++i) {
      // The step of 7 runs through all 26 letters, and i / 4093 shifts the pattern by one more
      // letter every 4093 bytes. Two neighbouring 4096-byte pages therefore differ, and a page
      // delivered in the wrong place is noticed.
      myText.push_back(static_cast<char>('a' + (i * 7 + i / 4093) % 26));
    }
    FILE* out = std::fopen(myPath.c_str(), "wb");
    if (out) {
      std::fwrite(myText.data(), 1, myText.size(), out);
      std::fclose(out);
    }
  }
  // The tests declare the file before the streams and buffers that use it, so it is removed after
  // they are gone.
  ~FileBytes() { std::remove(myPath.c_str()); }
  const std::string& path() const { return myPath; }
  const std::string& text() const { return myText; }

 private:
  std::string myPath;
  std::string myText;
};

// Sizes around the copy/map threshold, page multiples (no byte of the file's last page is left
// for the terminator) and sizes past the 2 MiB blocks that large mappings are aligned to.
class GetAllOfAFile : public ::testing::TestWithParam<size_t> {};

TEST_P(GetAllOfAFile, DeliversTheWholeFileNulTerminated) {
  const FileBytes file("hdk_get_all.bin", GetParam());
  UT_IFStream is(file.path().c_str());
  UT_WorkBuffer buffer;
  buffer.append("old");
  ASSERT_TRUE(is.getAll(buffer));
  ASSERT_EQ(buffer.length(), static_cast<exint>(file.text().size()));
  // The NUL past the end must be readable even for sizes such as 69632 = 17 * 4096, where the file
  // fills its last page.
  EXPECT_EQ(buffer.buffer()[buffer.length()], '\0');
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
  EXPECT_TRUE(buffer.toStdString() == file.text());
  EXPECT_TRUE(is.isEof());
  char more[4];
  EXPECT_EQ(is.bread(more, 4), 0);
  // A second call finds nothing left and empties the buffer, without counting this as an error.
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_FALSE(is.isError());
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_STREQ(buffer.buffer(), "");
}

// After five bytes the rest begins inside a page, while a file mapping can begin only at a page
// border. The delivered text must still start exactly at byte 5. For the size 65541 the rest is
// 65536 bytes.
TEST_P(GetAllOfAFile, DeliversTheRestAfterARead) {
  const FileBytes file("hdk_get_rest.bin", GetParam());
  UT_IFStream is(file.path().c_str());
  char head[5];
  ASSERT_EQ(is.bread(head, 5), 5);
  UT_WorkBuffer buffer;
  ASSERT_TRUE(is.getAll(buffer));
  ASSERT_EQ(buffer.length(), static_cast<exint>(file.text().size() - 5));
  EXPECT_EQ(buffer.buffer()[buffer.length()], '\0');
  EXPECT_TRUE(buffer.toStdString() == file.text().substr(5));
}

// 65535, 65536 and 65541 lie close around 64 KiB. The last two sizes are 5 MiB plus one 4096-byte
// page, and 5 MiB plus 123 bytes, which ends inside a page.
INSTANTIATE_TEST_SUITE_P(Sizes, GetAllOfAFile,
                         ::testing::Values(size_t{10}, size_t{4096}, size_t{65535}, size_t{65536},
                                           size_t{65541}, size_t{69632}, size_t{2} << 20,
                                           (size_t{5} << 20) + 4096, (size_t{5} << 20) + 123));

// A buffer that holds a mapped file behaves as one that holds a copy.
TEST(UTWorkBuffer, AMappedFileBehavesAsAnyContents) {
  const FileBytes file("hdk_mapped.bin", 100000);
  const std::string& text = file.text();
  // The stream is destroyed when this returns, so the buffer must keep its contents without it.
  const auto load = [&](UT_WorkBuffer& buffer) {
    UT_IFStream is(file.path().c_str());
    return is.getAll(buffer);
  };

  UT_WorkBuffer appended;
  ASSERT_TRUE(load(appended));
  // Growing may move the contents while the source still points into the old place, so the bytes
  // have to be copied before that place is given up.
  appended.append(appended.buffer(), 3);  // bytes of the buffer itself
  appended.append('!');
  appended.append("xy");
  EXPECT_TRUE(appended.toStdString() == text + text.substr(0, 3) + "!xy");
  EXPECT_EQ(appended.buffer()[appended.length()], '\0');

  UT_WorkBuffer reserved;
  ASSERT_TRUE(load(reserved));
  // Asking for more room than the 100000 bytes of the file must carry the contents over.
  reserved.reserve(200000);
  EXPECT_TRUE(reserved.toStdString() == text);

  UT_WorkBuffer copied;
  ASSERT_TRUE(load(copied));
  // Both copies are taken before the move empties copied, and they must keep their text
  // afterwards.
  const UT_WorkBuffer copy(copied);
  UT_WorkBuffer assigned;
  assigned = copied;
  UT_WorkBuffer moved(std::move(copied));
  EXPECT_TRUE(copied.isEmpty());
  EXPECT_TRUE(copy.toStdString() == text);
  EXPECT_TRUE(assigned.toStdString() == text);
  EXPECT_TRUE(moved.toStdString() == text);
  UT_WorkBuffer move_assigned;
  // The target holds something already, which the move assignment has to replace.
  move_assigned.append("old");
  move_assigned = std::move(moved);
  EXPECT_TRUE(move_assigned.toStdString() == text);

  UT_WorkBuffer replaced;
  ASSERT_TRUE(load(replaced));
  // The source is the last four bytes of the very contents that are being replaced, so they must
  // be read before those are released.
  replaced.strcpy(replaced.buffer() + text.size() - 4);  // text from the buffer itself
  EXPECT_EQ(replaced.toStdString(), text.substr(text.size() - 4));
  // The buffer can be loaded again after strcpy, and clear() then has to leave an empty,
  // terminated text.
  ASSERT_TRUE(load(replaced));
  replaced.clear();
  EXPECT_TRUE(replaced.isEmpty());
  EXPECT_STREQ(replaced.buffer(), "");
}

// A stream that is to fail part-way fails there, also on a file large enough to be mapped.
TEST(UTIFStream, FailingPartWayThroughALargeFile) {
  const FileBytes file("hdk_failing.bin", 300000);
  UT_IFStream is(file.path().c_str());
  // The limit lies well inside the 300000 bytes, so delivering the file in one piece would go past
  // it.
  is.failAfter(123456);
  UT_WorkBuffer buffer;
  EXPECT_TRUE(is.getAll(buffer));
  EXPECT_TRUE(is.isError());
  EXPECT_TRUE(buffer.toStdString() == file.text().substr(0, 123456));
}

// A file that cannot be mapped (open for writing only) is read the ordinary way, and that read
// fails.
TEST(UTIStream, AFileOpenForWritingOnlyFailsToRead) {
  const FileBytes file("hdk_write_only.bin", 100000);
  // Mapping a file for reading needs a descriptor that is open for reading, and so does read, so
  // both ways fail on this one.
  const int fd = ::open(file.path().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  FILE* out = ::fdopen(fd, "w");
  ASSERT_NE(out, nullptr);
  {
    UT_IStream is(out);
    UT_WorkBuffer buffer;
    EXPECT_FALSE(is.getAll(buffer));
    EXPECT_TRUE(is.isError());
    EXPECT_TRUE(buffer.isEmpty());
  }
  // The UT_IStream is gone by now and has not closed the FILE it was given, which stays the
  // caller's to close.
  EXPECT_EQ(std::fclose(out), 0);
}

TEST(UTIFStream, RefusesMissingFilesDirectoriesAndDevices) {
  UT_IFStream is;
  // Clearing errno first makes sure that the value checked below comes from open. open leaves the
  // reason there, one for each kind of refusal.
  errno = 0;
  EXPECT_FALSE(is.open("/nonexistent-dir/file.msh"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(is.isError());
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_FALSE(is.open(::testing::TempDir().c_str()));
  EXPECT_EQ(errno, EISDIR);
  // This device never reaches an end, so reading it whole would not finish.
  EXPECT_FALSE(is.open("/dev/zero"));
  EXPECT_EQ(errno, EINVAL);
}

TEST(UTIStream, OverACFile) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("hello", file);
  // Reading starts at the current position of the FILE, so it has to go back to the beginning
  // after the write.
  std::rewind(file);
  {
    UT_IStream is(file);
    UT_WorkBuffer buffer;
    ASSERT_TRUE(is.getAll(buffer));
    EXPECT_EQ(buffer.toStdString(), "hello");
  }
  // The stream above only borrowed the file, so closing it here succeeds.
  EXPECT_EQ(std::fclose(file), 0);
}

class Interrupt : public ::testing::Test {
 protected:
  // The flag lives in the shared object and would reach later tests. TearDown runs even when an
  // assertion ends the test early.
  void TearDown() override { UTgetInterrupt()->setInterrupted(false); }
};

// Depths are taken relative to what the test finds. The two scopes occupy the indices depth and
// depth + 1, so inner is at depth + 1. Raising the flag on the shared object reaches a scope that
// was already open, and leaving the block closes both operations.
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

// With a null service the scope has nobody to ask, so it reports no interruption although the
// shared flag is set.
TEST_F(Interrupt, WithoutAServiceNothingIsInterrupted) {
  UTgetInterrupt()->setInterrupted(true);
  UT_AutoInterrupt scope("alone", nullptr);
  EXPECT_FALSE(scope.wasInterrupted());
}

class ErrorManager : public ::testing::Test {
 protected:
  // Entries left by earlier code would shift the indices that the test reads, so the list is
  // cleared before the test as well as after it.
  void SetUp() override { UTgetErrorManager()->clearStandInEntries(); }
  void TearDown() override { UTgetErrorManager()->clearStandInEntries(); }
};

TEST_F(ErrorManager, KeepsErrorsAndWarningsInOrderUntilCleared) {
  UT_ErrorManager* manager = UTgetErrorManager();
  EXPECT_EQ(manager, UTgetErrorManager());
  EXPECT_EQ(manager->getStandInEntryCount(), 0);
  EXPECT_EQ(manager->commonWarning(UT_ERROR_JUST_STRING, "first"), UT_ERROR_WARNING);
  EXPECT_EQ(manager->commonError(UT_ERROR_JUST_STRING, "second: at byte 7"), UT_ERROR_ABORT);
  // An entry without a message is still recorded, and its text reads as empty, not null.
  EXPECT_EQ(manager->commonError(UT_ERROR_JUST_STRING), UT_ERROR_ABORT);
  ASSERT_EQ(manager->getStandInEntryCount(), 3);
  EXPECT_EQ(manager->getStandInSeverity(0), UT_ERROR_WARNING);
  EXPECT_STREQ(manager->getStandInMessage(0), "first");
  EXPECT_EQ(manager->getStandInSeverity(1), UT_ERROR_ABORT);
  EXPECT_STREQ(manager->getStandInMessage(1), "second: at byte 7");
  EXPECT_STREQ(manager->getStandInMessage(2), "");
  manager->clearStandInEntries();
  EXPECT_EQ(manager->getStandInEntryCount(), 0);
}

}  // namespace
