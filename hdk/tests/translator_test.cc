/*
 * Exercises geometry file translators from registration to saving, along with the status type, the
 * extension list and the version entry points around them. ToyTranslator implements the interface
 * with very little code: the registry tests compare its instances by pointer, and the save test
 * goes from fileSaveToFile into its fileSave and reads the file back. The registry and the
 * extension list are shared by the process and keep what a test adds, so the tests count from the
 * size they find.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "GU/GU_Detail.h"
#include "UT/UT_DSOVersion.h"
#include "UT/UT_IOTable.h"
#include "UT/UT_String.h"

namespace {

// Accepts ".toy" names; saves one line with the point count.
class ToyTranslator : public GEO_IOTranslator {
 public:
  GEO_IOTranslator* duplicate() const override { return new ToyTranslator(*this); }
  const char* formatName() const override { return "Toy format"; }
  // fileExtension gives the extension with its dot, or null if the last path component has none,
  // as for a.toy/b, so the null test has to come before strcmp.
  int checkExtension(const char* name) override {
    const UT_String text(name);
    const char* ext = text.fileExtension();
    return ext && std::strcmp(ext, ".toy") == 0;
  }
  int checkMagicNumber(unsigned) override { return 0; }
  GA_Detail::IOStatus fileLoad(GEO_Detail*, UT_IStream&, bool) override { return true; }
  GA_Detail::IOStatus fileSave(const GEO_Detail* gdp, std::ostream& os) override {
    os << "points " << gdp->getNumPoints() << "\n";
    return true;
  }
};

TEST(Registry, KeepsTranslatorsInRegistrationOrder) {
  const exint before = GU_Detail::getIOTranslatorCount();
  GEO_IOTranslator* first = new ToyTranslator;
  GEO_IOTranslator* second = new ToyTranslator;
  GU_Detail::registerIOTranslator(first);
  // A null translator takes no place: the count grows by 2, and second follows first directly.
  GU_Detail::registerIOTranslator(nullptr);
  GU_Detail::registerIOTranslator(second);
  ASSERT_EQ(GU_Detail::getIOTranslatorCount(), before + 2);
  EXPECT_EQ(GU_Detail::getIOTranslator(before), first);
  EXPECT_EQ(GU_Detail::getIOTranslator(before + 1), second);
  // An index outside the list, on either side, gives null.
  EXPECT_EQ(GU_Detail::getIOTranslator(before + 2), nullptr);
  EXPECT_EQ(GU_Detail::getIOTranslator(-1), nullptr);
}

// ToyTranslator overrides neither getFileExtensions nor fileStat, so these calls show the base
// answers: no extensions and false.
TEST(Translator, BaseOperations) {
  ToyTranslator toy;
  UT_StringArray extensions;
  toy.getFileExtensions(extensions);
  EXPECT_TRUE(extensions.isEmpty());
  GA_Stat stat;
  EXPECT_FALSE(toy.fileStat("any.toy", stat, 0));
  EXPECT_TRUE(toy.checkExtension("a/b.toy"));
  EXPECT_FALSE(toy.checkExtension("a.toy/b"));
  // duplicate returns a new object that belongs to the caller.
  GEO_IOTranslator* copy = toy.duplicate();
  EXPECT_STREQ(copy->formatName(), "Toy format");
  delete copy;
}

TEST(Translator, SaveToFileWritesThroughFileSave) {
  ToyTranslator toy;
  GU_Detail gdp;
  gdp.appendPointBlock(3);
  const std::string path = ::testing::TempDir() + "hdk_translator_save.toy";
  ASSERT_TRUE(toy.fileSaveToFile(&gdp, path.c_str()).success());
  // The file is opened in binary mode so that the bytes are compared as written.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "points 3\n");
  std::remove(path.c_str());
  EXPECT_FALSE(toy.fileSaveToFile(&gdp, "/nonexistent-dir/x.toy"));
  EXPECT_FALSE(toy.fileSaveToFile(&gdp, nullptr));
}

TEST(IOStatus, FromBool) {
  EXPECT_FALSE(GA_Detail::IOStatus().success());
  EXPECT_TRUE(GA_Detail::IOStatus(true).success());
  // This form compiles only because bool converts implicitly, which also lets fileLoad and
  // fileSave simply return true. A default status counts as failed.
  const GA_Detail::IOStatus failed = false;
  EXPECT_FALSE(failed);
}

// Names are matched exactly: other case or a leading dot is not found. Adding null changes
// nothing, so the new entry is the one at the old count.
TEST(ExtensionList, FindAndAdd) {
  UT_ExtensionList* list = UTgetGeoExtensions();
  ASSERT_EQ(list, UTgetGeoExtensions());
  const int before = list->getExtensionCount();
  EXPECT_EQ(list->findExtension("hdktest"), 0);
  list->addExtension("hdktest");
  EXPECT_EQ(list->findExtension("hdktest"), 1);
  EXPECT_EQ(list->findExtension("HDKTEST"), 0);
  EXPECT_EQ(list->findExtension(".hdktest"), 0);
  EXPECT_EQ(list->findExtension(nullptr), 0);
  list->addExtension(nullptr);
  ASSERT_EQ(list->getExtensionCount(), before + 1);
  EXPECT_STREQ(list->getExtension(before), "hdktest");
}

TEST(DSOVersion, EntriesReportTheReleaseAndCompiler) {
  const char* version = nullptr;
  HoudiniDSOVersion(&version);
  EXPECT_STREQ(version, "19.0");
  static_assert(std::is_same_v<decltype(HoudiniCompilerVersion()), unsigned>);
  // The number joins the major and minor version, so GCC 11.2 would give 11 * 100 + 2 = 1102.
  EXPECT_EQ(HoudiniCompilerVersion(), unsigned{__GNUC__ * 100 + __GNUC_MINOR__});
}

}  // namespace
