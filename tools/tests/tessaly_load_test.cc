// Runs the built tessaly-load on files written by the tests, with the toy plug-ins.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using tessaly_tools_test::read_file;
using tessaly_tools_test::Result;

// Binary mode writes the bytes just as given. The stream is closed when the function returns, so a
// program started afterwards sees the complete file.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The fixture for all tests of the program: file() puts the input into the test's own directory,
// and run() or run_toy() starts the program on it and collects its status and output.
class TessalyLoad : public tessaly_tools_test::ToolTest {
 protected:
  // `program` is replaced by the tests that start a copy of the program from another folder,
  // because the default plug-in library is looked for beside it.
  Result run(const std::vector<std::string>& args, const std::string& program = TESSALY_LOAD_PATH) {
    return tessaly_tools_test::run_program(program, args, dir);
  }
  Result run_toy(std::vector<std::string> args) {
    // The option goes in front because the caller's list may hold "--", after which everything
    // counts as a file name.
    args.insert(args.begin(), {"--dso", TOY_GOOD_PATH});
    return run(args);
  }
  // The returned path serves both as the argument and in the expected messages, which repeat a
  // file's name as it was given.
  std::string file(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    write_file(path, text);
    return path.string();
  }
};

// Five points, two tetrahedra, one closed polygon of 3 vertices and one open polygon of 2, which
// gives the "5 points, 4 primitives (2 tetrahedra, 2 polygons)" expected throughout this file. A
// change here has to be carried into all those lines and into the dump below.
const char* const kMesh =
    "p 0 0 0\n"
    "p 1 0 0\n"
    "p 0 1 0\n"
    "p 0 0 1\n"
    "p 0.1 0.2 0.3\n"
    "t 0 1 2 3\n"
    "t 1 2 3 4\n"
    "c 3 0 1 2\n"
    "o 2 3 4\n";

// An empty file is a valid mesh for the toy format: it is reported with zero counts and leaves the
// status at 0.
TEST_F(TessalyLoad, PrintsOneSummaryLinePerFile) {
  const std::string mesh = file("mesh.toy", kMesh);
  const std::string empty = file("empty.toy", "");
  const Result r = run_toy({mesh, empty});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, mesh + ": 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n" +
                       empty + ": 0 points, 0 primitives (0 tetrahedra, 0 polygons), Toy format\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(TessalyLoad, DumpPrintsTheCanonicalFormAndSummariesGoToStandardError) {
  // The attributes are deliberately out of the order in which they are dumped: the primitive one
  // comes first here and last in the output, after the point and vertex ones. The detail attribute
  // must not show up at all.
  const std::string mesh = file("mesh.toy", std::string(kMesh) +
                                                "a primitive zeta string 1\n"
                                                "a point Cd real32 3\n"
                                                "a vertex uv real64 2\n"
                                                "a point alpha int8 1\n"
                                                "a detail ignored int32 1\n");
  const Result r = run_toy({"--dump", mesh});
  EXPECT_EQ(r.status, 0) << r.err;
  // Coordinates are printed with nine significant digits, enough to tell any two 32-bit floats
  // apart. That is why 0.1, which has no exact binary form, appears as 0.100000001, while 1 stays
  // short.
  EXPECT_EQ(r.out, "file " + mesh +
                       "\n"
                       "points 5\n"
                       "0 0 0\n"
                       "1 0 0\n"
                       "0 1 0\n"
                       "0 0 1\n"
                       "0.100000001 0.200000003 0.300000012\n"
                       "primitives 4\n"
                       "tet 0 1 2 3\n"
                       "tet 1 2 3 4\n"
                       "poly closed 3 0 1 2\n"
                       "poly open 2 3 4\n"
                       "attribute point Cd real32 3\n"
                       "attribute point alpha int8 1\n"
                       "attribute vertex uv real64 2\n"
                       "attribute primitive zeta string 1\n");
  // With --dump the summary moves to standard error, so standard output holds the dump and nothing
  // else.
  EXPECT_EQ(r.err, mesh + ": 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n");
}

// With several files, each dump starts with a line naming its file, and a file that did not
// load says so in its place.
TEST_F(TessalyLoad, DumpsOfSeveralFilesNameTheirFilesAndTheRefusedOnes) {
  const std::string first = file("first.toy", "p 1 2 3\n");
  const std::string bad = file("bad.toy", "p 0 0 0\nfail\n");
  // The contents are a good mesh; only the extension differs, so this refusal rests on the name
  // alone.
  const std::string other = file("other.obj", kMesh);
  const std::string last = file("last.toy", "");
  const Result r = run_toy({"--dump", first, bad, other, last});
  EXPECT_EQ(r.status, 1);
  // The point that bad.toy defines before it fails is not dumped: a refused file shows its reason
  // and no partial geometry. The files after it are dumped as usual, although the status is 1.
  EXPECT_EQ(r.out, "file " + first + "\npoints 1\n1 2 3\nprimitives 0\n" + "file " + bad +
                       "\nrefused: the Toy format translator could not load it\n" + "file " +
                       other +
                       "\nrefused: no registered translator accepts this file name (registered "
                       "extensions, case-sensitive: .toy)\n" +
                       "file " + last + "\npoints 0\nprimitives 0\n");
  EXPECT_EQ(r.err, first + ": 1 points, 0 primitives (0 tetrahedra, 0 polygons), Toy format\n" +
                       "tessaly-load: " + bad + ": the Toy format translator could not load it\n" +
                       "tessaly-load: " + other +
                       ": no registered translator accepts this file name (registered extensions, "
                       "case-sensitive: .toy)\n" +
                       last + ": 0 points, 0 primitives (0 tetrahedra, 0 polygons), Toy format\n");
}

// One way in which a single file can fail. The library is loaded and the command line is right, so
// the status is 1, not 2.
struct FileFailure {
  const char* label;
  const char* name;      // written into the test's directory unless `missing`
  const char* contents;  // null: not written
  const char* message;   // expected after "<path>: " on standard error
};

void PrintTo(const FileFailure& f, std::ostream* os) {
  *os << f.label;
}

class FileFailures : public TessalyLoad, public ::testing::WithParamInterface<FileFailure> {};

// The failing file comes first, so the good one's summary proves that the run went on past it.
TEST_P(FileFailures, GiveAMessageAndStatus1AndTheOtherFilesStillLoad) {
  const FileFailure& f = GetParam();
  // With null contents the path is built but nothing is written there, which gives the program a
  // name that does not exist.
  const std::string bad = f.contents ? file(f.name, f.contents) : (dir / f.name).string();
  const std::string good = file("good.toy", kMesh);
  const Result r = run_toy({bad, good});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("tessaly-load: ") + bad + ": " + f.message + "\n");
  EXPECT_EQ(r.out, good + ": 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n");
}

// The missing file has an accepted extension and the .obj file has good contents, so each case
// fails for one reason only. In load_throws the exception's text must reach the message instead of
// ending the program.
INSTANTIATE_TEST_SUITE_P(
    Files, FileFailures,
    ::testing::Values(FileFailure{"missing", "missing.toy", nullptr,
                                  "cannot open: No such file or directory"},
                      FileFailure{"not_accepted", "mesh.obj", kMesh,
                                  "no registered translator accepts this file name (registered "
                                  "extensions, case-sensitive: .toy)"},
                      FileFailure{"load_fails", "bad.toy", "p 0 0 0\nfail\n",
                                  "the Toy format translator could not load it"},
                      FileFailure{"load_throws", "bad.toy", "throw\n",
                                  "the Toy format translator failed: toy loader gave up"}),
    [](const auto& info) { return std::string(info.param.label); });

// Both names end in .toy, so they pass the check of the extension and are refused for what they
// are. The symbolic link also shows that the target's kind counts, not the link's.
TEST_F(TessalyLoad, OnlyRegularFilesAreOpened) {
  fs::create_directory(dir / "folder.toy");
  // A device would never end: it is refused, not read.
  fs::create_symlink("/dev/zero", dir / "zeros.toy");
  const Result r = run_toy({(dir / "folder.toy").string(), (dir / "zeros.toy").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tessaly-load: " + (dir / "folder.toy").string() +
                       ": cannot open: Is a directory\n" + "tessaly-load: " +
                       (dir / "zeros.toy").string() + ": cannot open: not a regular file\n");
}

// A plug-in library that can be opened but must be turned down.
struct Refusal {
  const char* label;
  const char* library;
  const char* message;  // expected after "tessaly-load: "
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.label;
}

class RefusedLibraries : public TessalyLoad, public ::testing::WithParamInterface<Refusal> {};

// The mesh is a good one, so an empty standard output shows that the run ended before any file was
// loaded.
TEST_P(RefusedLibraries, EndWithStatus2BeforeAnyFile) {
  const std::string mesh = file("mesh.toy", kMesh);
  const Result r = run({"--dso", GetParam().library, mesh});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // The message follows the library's path directly, which is why each text in the case list
  // starts with a space and ends with its own newline.
  EXPECT_EQ(r.err, std::string("tessaly-load: ") + GetParam().library + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RefusedLibraries,
    ::testing::Values(Refusal{"wrong_version", TOY_WRONG_VERSION_PATH,
                              " is built for host version 18.5, this host is 19.0\n"},
                      Refusal{"no_version", TOY_NO_VERSION_PATH,
                              " is not a plug-in for this host: it has no HoudiniDSOVersion\n"},
                      Refusal{"no_entry", TOY_NO_ENTRY_PATH, " has no newGeometryIO entry\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TessalyLoad, ALibraryThatCannotBeLoaded) {
  const std::string not_a_library = file("GEO_Fake.so", "not a library");
  const Result r = run({"--dso", not_a_library, file("mesh.toy", kMesh)});
  EXPECT_EQ(r.status, 2);
  // Only the start is compared: the rest is the system loader's own wording, which differs between
  // systems.
  EXPECT_EQ(r.err.rfind("tessaly-load: cannot load plug-in library " + not_a_library + ": ", 0), 0u)
      << r.err;
}

// The two runs differ only in whether GEO_Tessaly.so lies beside the program, so their order
// matters: the first must happen before the library is copied in.
TEST_F(TessalyLoad, TheDefaultLibraryIsTheOneBesideTheProgram) {
  const fs::path program = dir / "tessaly-load";
  // The copy puts the program into a folder whose contents the test controls; beside the built
  // program there may or may not be a plug-in. copy_file carries over the permissions, so the copy
  // can be run.
  fs::copy_file(TESSALY_LOAD_PATH, program);
  const std::string mesh = file("mesh.toy", kMesh);
  const Result missing = run({mesh}, program.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find((dir / "GEO_Tessaly.so").string()), std::string::npos) << missing.err;

  fs::copy_file(TOY_GOOD_PATH, dir / "GEO_Tessaly.so");
  const Result loaded = run({mesh}, program.string());
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(loaded.out, mesh + ": 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n");
}

// A command line that is refused; `message` is the text between "tessaly-load: " and the end of
// that line.
struct Usage {
  const char* label;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const Usage& u, std::ostream* os) {
  *os << u.label;
}

class WrongCommandLines : public TessalyLoad, public ::testing::WithParamInterface<Usage> {};

// No library is named in these runs, yet the complaint must be about the command line, so it has
// to be checked before the default library is looked for.
TEST_P(WrongCommandLines, PrintUsageAndEndWithStatus2) {
  const Result r = run(GetParam().args);
  EXPECT_EQ(r.status, 2);
  // The comparison is exact: one message line and one usage line, with nothing before, between or
  // after them.
  EXPECT_EQ(r.err, std::string("tessaly-load: ") + GetParam().message +
                       "\nusage: tessaly-load [--dso PATH] [--dump] FILE...\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, WrongCommandLines,
    ::testing::Values(Usage{"no_file", {}, "no file given"},
                      Usage{"only_options", {"--dump"}, "no file given"},
                      Usage{"dso_without_path", {"--dso"}, "--dso needs a path"},
                      Usage{"unknown_option", {"--fast", "a.toy"}, "unknown option --fast"}),
    [](const auto& info) { return std::string(info.param.label); });

// Help goes to standard output with status 0, before any library is loaded (the default one
// beside the program need not exist) and whatever else is on the line.
class Help : public TessalyLoad, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(Help, PrintsUsageOnStandardOutputWithStatus0) {
  const fs::path program = dir / "tessaly-load";
  // Nothing is put beside this copy, so an attempt to load the default library would fail and show
  // up in the status and on standard error.
  fs::copy_file(TESSALY_LOAD_PATH, program);
  const Result r = run(GetParam(), program.string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("usage: tessaly-load [--dso PATH] [--dump] FILE...\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--dump"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

// The last case has a file name before the option: help must win even when a file has already been
// seen, and a.toy, which is never written, must not be reported.
INSTANTIATE_TEST_SUITE_P(CommandLines, Help,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"--dump", "--help"},
                                           std::vector<std::string>{"a.toy", "--help"}));

// After "--" the word is an ordinary file name, so the status is that of a refused file, not that
// of a help request. The message is about the name although no such file was made, because names
// are checked before files are opened.
TEST_F(TessalyLoad, AHelpAfterDoubleDashIsAFile) {
  const Result r = run_toy({"--", "--help"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tessaly-load: --help: no registered translator accepts this file name (registered "
            "extensions, case-sensitive: .toy)\n");
}

TEST_F(TessalyLoad, FilesAfterDoubleDashMayStartWithADash) {
  const std::string mesh = file("-mesh.toy", kMesh);
  const fs::path cwd = fs::current_path();
  // The argument itself has to start with a dash, which the full path from file() does not. The
  // program inherits this process's current folder, so the short name is found there. The paths of
  // the program and the toy library must therefore be absolute.
  fs::current_path(dir);
  const Result r = run_toy({"--", "-mesh.toy"});
  // The current folder belongs to the whole process, so it is put back before TearDown removes
  // `dir` and before other tests run.
  fs::current_path(cwd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "-mesh.toy: 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n");
}

// What a load leaves on the host's error manager follows the file's line on standard error, as
// an error or a warning, and goes with it: the next file starts with none.
TEST_F(TessalyLoad, PrintsTheErrorsAndWarningsOfEachLoadAfterItsLine) {
  const std::string warned = file(
      "warned.toy", std::string("warning first: 2 things\n") + kMesh + "error then: at line 11\n");
  const std::string failed = file("failed.toy", "error why it failed\nfail\n");
  const std::string quiet = file("quiet.toy", kMesh);
  const Result r = run_toy({warned, failed, quiet});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, warned + ": 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n" +
                       quiet + ": 5 points, 4 primitives (2 tetrahedra, 2 polygons), Toy format\n");
  // Messages come in the order in which they were raised, and for the failed file the refusal
  // comes before its cause. There is no line for quiet.toy: anything left over from the two files
  // before it would appear here.
  EXPECT_EQ(r.err, "tessaly-load: " + warned + ": warning: first: 2 things\n" + "tessaly-load: " +
                       warned + ": error: then: at line 11\n" + "tessaly-load: " + failed +
                       ": the Toy format translator could not load it\n" +
                       "tessaly-load: " + failed + ": error: why it failed\n");
}

// One file for the real plug-in and everything the program must print about it. A file that loads
// nothing can still end with status 0, in which case `err` holds a warning.
struct MshCase {
  const char* label;
  const char* contents;
  int status;
  const char* out;  // after "<path>: "; empty: nothing
  const char* err;  // each line after "tessaly-load: <path>: "
};

void PrintTo(const MshCase& c, std::ostream* os) {
  *os << c.label;
}

class MshFiles : public TessalyLoad, public ::testing::WithParamInterface<MshCase> {};

// The real plug-in: a refused file and one without tetrahedra say why.
TEST_P(MshFiles, SayWhyNothingWasLoaded) {
  const MshCase& c = GetParam();
  const std::string path = file("mesh.msh", c.contents);
  const Result r = run({"--dso", TESSALY_PLUGIN_PATH, path});
  EXPECT_EQ(r.status, c.status);
  // An empty `out` means that standard output is empty altogether, so the path must not be put in
  // front of it.
  EXPECT_EQ(r.out, *c.out ? path + ": " + c.out : "");
  std::string err;
  std::istringstream lines(c.err);
  // Each line of `err` gets the prefix that the program repeats on every line. The newline at the
  // end of the text does not yield an extra empty line, so the two lines of version_2_2 become
  // exactly two.
  for (std::string line; std::getline(lines, line);) {
    err += "tessaly-load: " + path + ": " + line + "\n";
  }
  EXPECT_EQ(r.err, err);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MshFiles,
    ::testing::Values(
        MshCase{"version_2_2",
                "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n1\n1 0 0 0\n$EndNodes\n", 1, "",
                "the MSH format translator could not load it\n"
                "error: unsupported format version 2.2 (only 4.1 is read) in $MeshFormat at byte "
                "12 (line 2)\n"},
        MshCase{"triangles_only",
                "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n"
                "$Nodes\n1 3 1 3\n2 1 0 3\n1\n2\n3\n0 0 0\n1 0 0\n0 1 0\n$EndNodes\n"
                "$Elements\n1 1 1 1\n2 1 2 1\n1 1 2 3\n$EndElements\n",
                0, "0 points, 0 primitives (0 tetrahedra, 0 polygons), MSH format\n",
                "warning: no 4-node tetrahedra to load: read past 1 element of type 2 (3-node "
                "triangle)\n"},
        MshCase{"empty", "", 1, "",
                "the MSH format translator could not load it\nerror: the file is empty\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// The host's file extension of a file named ".msh" is ".msh": the plug-in loads it.
TEST_F(TessalyLoad, LoadsAFileNamedDotMsh) {
  // std::filesystem would say that such a name has no extension, so code that relied on it would
  // refuse this file. The mesh is the smallest useful one, four nodes and a single tetrahedron, so
  // the summary proves that it was really read.
  const std::string path = file(".msh",
                                "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n"
                                "$Nodes\n1 4 1 4\n3 1 0 4\n1\n2\n3\n4\n"
                                "0 0 0\n1 0 0\n0 1 0\n0 0 1\n$EndNodes\n"
                                "$Elements\n1 1 1 1\n3 1 4 1\n1 1 2 3 4\n$EndElements\n");
  const Result r = run({"--dso", TESSALY_PLUGIN_PATH, path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, path + ": 4 points, 1 primitives (1 tetrahedra, 0 polygons), MSH format\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
