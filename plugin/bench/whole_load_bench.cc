// The whole load against what the machine allows, measured in one run. For meshes of about 1.5
// million tetrahedra (and, with --large, 15 million), text and binary, it runs in turn, several
// times each:
//   - the limit: load_limit, a process of its own that reads the file from the page cache
//     through one reused buffer of 1 MiB, then touches fresh anonymous memory of the output's
//     size (points x 12 + tetrahedra x 16 bytes) once per 4 KiB page, and exits;
//   - the load in this process: the stream opened and read whole (getAll), the plug-in's load
//     routine into a new detail, and the detail released;
//   - tessaly-load in a process of its own (start, plug-in loaded, file read, detail built,
//     summary printed, exit), and its peak resident size as /usr/bin/time reports it.
// Both processes are timed from their start to their end. It prints the median and the best time
// of each, the two loads as multiples of the limit (medians), and how those multiples and the
// peak compare with the targets: tessaly-load within 2.5 times the limit for a binary file and
// 4.0 times for a text file, its peak within the file's size plus 2.5 times the output's size.
// Runs alternate, so that a machine whose speed drifts moves all three alike; the multiples, not
// the milliseconds, are what to compare between machines.
//
// The meshes: msh-gen's, whose tetrahedra name their nodes nearly in order, and with --gmsh a
// ball that the gmsh program meshes from sphere.geo (beside this file), whose tetrahedra name
// their nodes in scattered order, as files from Gmsh do. Both are written into DIR (default:
// whole_load/ beside the build's bin/) when they are not there yet; the 15 M files (about 700 MB
// each) only with --large, and those are deleted afterwards. Files given on the command line are
// timed instead, each against the target of its encoding.
//
// Usage: whole_load_bench [--runs N] [--large] [--gmsh] [--dir DIR] [FILE...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "GU/GU_Detail.h"
#include "UT/UT_IStream.h"
#include "UT/UT_WorkBuffer.h"
#include "tessaly/plugin/msh_load.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "whole_load_bench: %s\n", what.c_str());
  std::exit(1);
}

std::string program_dir() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) {
    die("cannot find this program's directory");
  }
  std::string self(path.data(), static_cast<std::size_t>(length));
  return self.substr(0, self.rfind('/'));
}

// Runs `args` with standard output sent to /dev/null; returns its exit status and wall time.
struct ChildRun {
  int status = -1;
  double ms = 0;
};

ChildRun run_child(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    die("cannot start " + args[0]);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    die("cannot wait for " + args[0]);
  }
  run.ms = ms_since(start);
  posix_spawn_file_actions_destroy(&actions);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::size_t file_size(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return 0;
  }
  return static_cast<std::size_t>(info.st_size);
}

struct Loaded {
  double ms = 0;
  long long points = 0;
  long long tetrahedra = 0;
};

Loaded load_once(const std::string& path) {
  const Clock::time_point start = Clock::now();
  Loaded loaded;
  {
    UT_IFStream stream;
    if (!stream.open(path.c_str(), UT_ISTREAM_BINARY)) {
      die("cannot open " + path);
    }
    UT_WorkBuffer bytes;
    if (!stream.getAll(bytes) || stream.isError()) {
      die("cannot read " + path);
    }
    GU_Detail detail;
    if (!tessaly::load_msh_into_detail(
            detail, std::string_view(bytes.buffer(), static_cast<std::size_t>(bytes.length())))) {
      die("the load of " + path + " failed");
    }
    loaded.points = detail.getNumPoints();
    loaded.tetrahedra = detail.getNumPrimitives();
  }
  loaded.ms = ms_since(start);
  return loaded;
}

// tessaly-load's peak resident size in KB, as /usr/bin/time reports it; 0 without that program.
long peak_of_load(const std::string& bin, const std::string& path, const std::string& dir) {
  const std::string report = dir + "/peak.txt";
  if (access("/usr/bin/time", X_OK) != 0 ||
      run_child({"/usr/bin/time", "-f", "%M", "-o", report, bin + "/tessaly-load", path}).status !=
          0) {
    return 0;
  }
  FILE* in = std::fopen(report.c_str(), "r");
  long kb = 0;
  if (in == nullptr || std::fscanf(in, "%ld", &kb) != 1) {
    kb = 0;
  }
  if (in != nullptr) {
    std::fclose(in);
  }
  std::remove(report.c_str());
  return kb;
}

// Where a case's file comes from.
enum class Source { msh_gen, gmsh, given };

struct Case {
  std::string name;  // what the summary calls it
  std::string path;
  Source source;
  bool binary;
  unsigned cells = 0;  // msh-gen's --cells
  bool large = false;  // written for its turn only, and deleted after it
};

// The geometry that gmsh meshes into the ball: a path in the source tree, compiled in, so that
// the program finds it from any working directory.
constexpr const char* kSphereGeo = TESSALY_SPHERE_GEO;

// The programs that write the files: msh-gen beside this program, and gmsh when it is wanted.
struct Writers {
  std::string bin;
  std::string gmsh;
};

std::string how_it_ended(int status) {
  return status < 0 ? "ended by a signal" : "exit status " + std::to_string(status);
}

// Writes the case's file unless a non-empty one is there already; returns whether it wrote it.
// The writer writes a scratch file that takes the file's name only when the writer succeeds: a
// failed or interrupted run leaves nothing that a later run would take for the mesh (gmsh that
// fails still writes a mesh, an empty one).
bool make_file(const Case& c, const Writers& writers) {
  if (c.source == Source::given || file_size(c.path) != 0) {
    return false;
  }
  const std::string part = c.path + ".part";
  std::vector<std::string> args;
  if (c.source == Source::msh_gen) {
    args = {writers.bin + "/msh-gen", "--cells", std::to_string(c.cells), "-o", part};
    if (c.binary) {
      args.push_back("--binary");
    }
  } else {
    args = {writers.gmsh, "-3", kSphereGeo, "-format", "msh41"};
    if (c.binary) {
      args.push_back("-bin");
    }
    for (const char* arg : {"-o", part.c_str(), "-nt", "8"}) {
      args.push_back(arg);
    }
  }
  const char* const writer = c.source == Source::msh_gen ? "msh-gen" : "gmsh";
  const int status = run_child(args).status;
  if (status != 0) {
    std::remove(part.c_str());
    die(std::string(writer) + " failed to write " + c.path + " (" + how_it_ended(status) + ")");
  }
  if (std::rename(part.c_str(), c.path.c_str()) != 0) {
    const int error = errno;
    std::remove(part.c_str());
    die("cannot rename " + part + " to " + c.path + ": " + std::strerror(error));
  }
  return true;
}

std::string origin(const Case& c, bool made) {
  switch (c.source) {
    case Source::msh_gen:
      return made ? "written by msh-gen" : "written by msh-gen (found in the folder)";
    case Source::gmsh:
      return std::string("written by gmsh from ") + kSphereGeo +
             (made ? "" : " (found in the folder)");
    case Source::given:
      break;
  }
  return "given on the command line";
}

// The targets of a whole load, as multiples of the limit, and of its peak resident size.
constexpr double kBinaryTarget = 2.5;
constexpr double kTextTarget = 4.0;
constexpr double kPeakOutputs = 2.5;  // the peak within the file's size plus this many outputs

// The median and the best of a series of times.
struct Times {
  std::vector<double> ms;

  void add(double value) { ms.push_back(value); }
  double best() const { return *std::min_element(ms.begin(), ms.end()); }
  double median() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

const char* verdict(double ratio) {
  return ratio <= 1.0 ? "within it" : "beyond it";
}

// Times the case's file, which is there, and prints its summary; returns what it holds.
Loaded bench(const Case& c, bool made, const std::string& dir, const std::string& bin, int runs) {
  const std::string& path = c.path;
  const std::size_t size = file_size(path);
  // Warms the page cache and tells the output's size.
  const Loaded first = load_once(path);
  const std::size_t output =
      static_cast<std::size_t>(first.points) * 12 + static_cast<std::size_t>(first.tetrahedra) * 16;
  Times limit;
  Times in_process;
  Times process;
  for (int r = 0; r < runs; ++r) {
    const ChildRun bound = run_child({bin + "/load_limit", path, std::to_string(output)});
    if (bound.status != 0) {
      die("load_limit failed on " + path);
    }
    limit.add(bound.ms);
    in_process.add(load_once(path).ms);
    const ChildRun child = run_child({bin + "/tessaly-load", path});
    if (child.status != 0) {
      die("tessaly-load failed on " + path);
    }
    process.add(child.ms);
  }
  // The peak from a process that the big one here is not the parent of: a child's figure would
  // include this process's own pages, which it shares until it starts tessaly-load.
  const long peak_kb = peak_of_load(bin, path, dir);
  const double target_mb =
      (static_cast<double>(size) + kPeakOutputs * static_cast<double>(output)) / 1e6;
  const double peak_mb = static_cast<double>(peak_kb) * 1024 / 1e6;
  const double target = c.binary ? kBinaryTarget : kTextTarget;
  const double in_ratio = in_process.median() / limit.median();
  const double ratio = process.median() / limit.median();
  std::printf("%-18s %7.1f MB, %lld points, %lld tetrahedra, output %.1f MB\n", c.name.c_str(),
              static_cast<double>(size) / 1e6, first.points, first.tetrahedra,
              static_cast<double>(output) / 1e6);
  std::printf("  file                %s, %s: %s\n", c.binary ? "binary" : "text",
              origin(c, made).c_str(), path.c_str());
  std::printf("  limit (load_limit)  median %7.1f ms  best %7.1f ms\n", limit.median(),
              limit.best());
  std::printf("  load in process     median %7.1f ms  best %7.1f ms  %5.2f x limit\n",
              in_process.median(), in_process.best(), in_ratio);
  std::printf(
      "  tessaly-load        median %7.1f ms  best %7.1f ms  %5.2f x limit; target %.1f x: "
      "%.2f of it, %s\n",
      process.median(), process.best(), ratio, target, ratio / target, verdict(ratio / target));
  if (peak_kb == 0) {
    std::printf("  peak                not measured (no /usr/bin/time)\n");
  } else {
    std::printf(
        "  peak                %7.1f MB; target file + %.1f x output = %.1f MB: %.2f of it, %s\n",
        peak_mb, kPeakOutputs, target_mb, peak_mb / target_mb, verdict(peak_mb / target_mb));
  }
  std::fflush(stdout);
  return first;
}

constexpr const char* kUsage =
    "usage: whole_load_bench [--runs N] [--large] [--gmsh] [--dir DIR] [FILE...]\n";

// What the limit is and what the targets are.
void print_limit(int runs) {
  std::printf(
      "%d alternating runs each. The limit: one process (load_limit) that reads the file from the\n"
      "page cache through a reused 1 MiB buffer, then touches fresh anonymous memory of the\n"
      "output's size (points x 12 + tetrahedra x 16 bytes) once per 4 KiB page. Targets:\n"
      "tessaly-load within %.1f x the limit (binary) and %.1f x (text), medians; its peak within\n"
      "the file's size + %.1f x the output's.\n",
      runs, kBinaryTarget, kTextTarget, kPeakOutputs);
}

void print_help() {
  std::fputs(kUsage, stdout);
  std::printf(
      "Times whole loads of meshes, text and binary, against the machine's limit, in alternating\n"
      "runs: meshes that msh-gen writes (1.5 M tetrahedra; with --large also 15 M), with --gmsh\n"
      "also a ball that Gmsh writes, or the FILEs given instead. Each summary says where its file\n"
      "came from. The files are written into DIR when they are not there yet.\n"
      "  --runs N   runs of each (a whole number from 1; default 5)\n"
      "  --large    the 15 M meshes too (about 700 MB per file, deleted afterwards)\n"
      "  --gmsh     a ball of about 1.5 M tetrahedra too, whose tetrahedra name their nodes in\n"
      "             scattered order as files from Gmsh do, written by the gmsh program found on\n"
      "             PATH (Debian: apt-get install gmsh) from\n"
      "             %s\n"
      "  --dir DIR  where the files are written (default: whole_load/ beside bin/)\n"
      "  FILE...    time these MSH 4.1 files instead of the generated meshes, each against the\n"
      "             target that its $MeshFormat line's file type gives (0 text, 1 binary); not\n"
      "             with --large or --gmsh\n"
      "  --help     print this help and exit\n",
      kSphereGeo);
  print_limit(5);
}

// A whole number of at least 1, or 0 for anything else.
int parse_runs(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1 || value > 100000) {
    return 0;
  }
  return static_cast<int>(value);
}

[[noreturn]] void refuse(const std::string& what) {
  std::fprintf(stderr, "whole_load_bench: %s\n%s", what.c_str(), kUsage);
  std::exit(2);
}

// The program `name` in the first folder of PATH that holds it (an empty entry is the working
// folder; without PATH, the system's default path), as a path to start it by; empty when none
// holds it.
std::string find_on_path(const std::string& name) {
  std::string folders;
  if (const char* path = std::getenv("PATH")) {
    folders = path;
  } else {
    folders.resize(confstr(_CS_PATH, nullptr, 0));
    confstr(_CS_PATH, folders.data(), folders.size());
    folders.resize(std::strlen(folders.c_str()));
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) {
      return {};
    }
    start = end + 1;
  }
}

// The next word of `text` (between blanks or line ends), taken off its front; empty at its end.
std::string_view next_word(std::string_view& text) {
  constexpr const char* kBlanks = " \t\r\n";
  const std::size_t start = std::min(text.find_first_not_of(kBlanks), text.size());
  const std::size_t end = std::min(text.find_first_of(kBlanks, start), text.size());
  const std::string_view word = text.substr(start, end - start);
  text.remove_prefix(end);
  return word;
}

// Whether the file is binary, as the file type on its $MeshFormat line says (1; 0 is text). A
// file that cannot be read, or does not begin with that line and a file type of either kind,
// ends the program; the load itself checks the rest.
bool file_is_binary(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    die("cannot open " + path + ": " + std::strerror(errno));
  }
  char head[256];
  const ssize_t got = read(fd, head, sizeof head);
  const int error = errno;
  close(fd);
  if (got < 0) {
    die("cannot read " + path + ": " + std::strerror(error));
  }
  std::string_view text(head, static_cast<std::size_t>(got));
  constexpr std::string_view kMeshFormat = "$MeshFormat";
  if (text.substr(0, kMeshFormat.size()) != kMeshFormat || next_word(text) != kMeshFormat) {
    die(path + " does not begin with the line $MeshFormat");
  }
  next_word(text);  // the version, which the load checks
  const std::string_view type = next_word(text);
  if (type != "0" && type != "1") {
    die(path + ": the file type on its $MeshFormat line is '" + std::string(type) +
        "', neither 0 (text) nor 1 (binary)");
  }
  return type == "1";
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool large = false;
  bool gmsh = false;
  std::vector<std::string> files;
  const std::string bin = program_dir();
  std::string dir = bin + "/../whole_load";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      print_help();
      return 0;
    }
    if (arg == "--runs") {
      if (i + 1 >= argc) {
        refuse("--runs needs a number");
      }
      runs = parse_runs(argv[++i]);
      if (runs == 0) {
        refuse(std::string("--runs needs a whole number from 1, not '") + argv[i] + "'");
      }
    } else if (arg == "--large") {
      large = true;
    } else if (arg == "--gmsh") {
      gmsh = true;
    } else if (arg == "--dir") {
      if (i + 1 >= argc) {
        refuse("--dir needs a folder");
      }
      dir = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      refuse("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (!files.empty() && (large || gmsh)) {
    refuse(std::string(large ? "--large" : "--gmsh") +
           " chooses generated meshes, and FILE... replaces them");
  }

  // Everything that can fail is checked before anything is written or timed.
  Writers writers{bin, {}};
  std::vector<Case> cases;
  if (files.empty()) {
    cases.push_back({"tets-1.5M", dir + "/tets-1.5M.msh", Source::msh_gen, false, 63});
    cases.push_back({"tets-1.5M-binary", dir + "/tets-1.5M-binary.msh", Source::msh_gen, true, 63});
    if (gmsh) {
      writers.gmsh = find_on_path("gmsh");
      if (writers.gmsh.empty()) {
        die("--gmsh needs the program gmsh on PATH: install it (Debian: apt-get install gmsh)");
      }
      if (file_size(kSphereGeo) == 0) {
        die(std::string("cannot find the ball's geometry ") + kSphereGeo +
            " (the source tree's path, compiled in)");
      }
      cases.push_back({"sphere-1.5M", dir + "/sphere-1.5M.msh", Source::gmsh, false});
      cases.push_back({"sphere-1.5M-binary", dir + "/sphere-1.5M-binary.msh", Source::gmsh, true});
    }
    if (large) {
      cases.push_back({"tets-15M", dir + "/tets-15M.msh", Source::msh_gen, false, 136, true});
      cases.push_back(
          {"tets-15M-binary", dir + "/tets-15M-binary.msh", Source::msh_gen, true, 136, true});
    }
  } else {
    for (const std::string& file : files) {
      cases.push_back({file, file, Source::given, file_is_binary(file)});
    }
  }
  mkdir(dir.c_str(), 0755);

  // The files that stay are written before any timing, gmsh's first: they take the longest and
  // come from a program outside the build, so a failure there shows before the others are made.
  std::vector<char> made(cases.size(), 0);
  for (const Source source : {Source::gmsh, Source::msh_gen}) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].source == source && !cases[i].large) {
        made[i] = make_file(cases[i], writers);
      }
    }
  }
  print_limit(runs);
  std::vector<Loaded> loaded(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (c.large) {
      made[i] = make_file(c, writers);
    }
    loaded[i] = bench(c, made[i] != 0, dir, bin, runs);
    if (c.large && made[i]) {
      std::remove(c.path.c_str());
    }
  }
  // Gmsh meshes the ball once for each encoding; both should be the same mesh.
  std::vector<Loaded> balls;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].source == Source::gmsh) {
      balls.push_back(loaded[i]);
    }
  }
  if (balls.size() == 2 &&
      (balls[0].points != balls[1].points || balls[0].tetrahedra != balls[1].tetrahedra)) {
    std::printf(
        "note: gmsh wrote two different balls: %lld points, %lld tetrahedra (text) and %lld, %lld "
        "(binary)\n",
        balls[0].points, balls[0].tetrahedra, balls[1].points, balls[1].tetrahedra);
  }
  return 0;
}
