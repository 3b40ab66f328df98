// The whole load against what the machine allows, measured in one run. For generated meshes of
// about 1.5 million tetrahedra (and, with --large, 15 million), text and binary, it runs in
// turn, several times each:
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
// Files are written with msh-gen into DIR (default: whole_load/ beside the build's bin/); the
// 15 M files (about 700 MB each) only with --large, and those are deleted afterwards.
//
// Usage: whole_load_bench [--runs N] [--large] [--dir DIR]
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

struct Case {
  const char* name;
  unsigned cells;
  bool binary;
  bool large;
};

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

void bench(const Case& c, const std::string& dir, const std::string& bin, int runs) {
  const std::string path = dir + "/" + c.name + ".msh";
  const bool made = file_size(path) == 0;
  if (made) {
    std::vector<std::string> gen = {bin + "/msh-gen", "--cells", std::to_string(c.cells), "-o",
                                    path};
    if (c.binary) {
      gen.push_back("--binary");
    }
    if (run_child(gen).status != 0) {
      die("msh-gen failed for " + path);
    }
  }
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
  std::printf("%-16s %7.1f MB, %lld points, %lld tetrahedra, output %.1f MB\n", c.name,
              static_cast<double>(size) / 1e6, first.points, first.tetrahedra,
              static_cast<double>(output) / 1e6);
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
  if (c.large && made) {
    std::remove(path.c_str());
  }
}

constexpr const char* kUsage = "usage: whole_load_bench [--runs N] [--large] [--dir DIR]\n";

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
  std::fputs(
      "Times whole loads of generated meshes (1.5 M tetrahedra; with --large also 15 M), text and\n"
      "binary, against the machine's limit, in alternating runs.\n"
      "  --runs N   runs of each (a whole number from 1; default 5)\n"
      "  --large    the 15 M meshes too (about 700 MB per file, deleted afterwards)\n"
      "  --dir DIR  where the files are written (default: whole_load/ beside bin/)\n"
      "  --help     print this help and exit\n",
      stdout);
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

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool large = false;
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
    } else if (arg == "--dir") {
      if (i + 1 >= argc) {
        refuse("--dir needs a folder");
      }
      dir = argv[++i];
    } else {
      refuse("unknown option " + arg);
    }
  }
  mkdir(dir.c_str(), 0755);
  const Case cases[] = {
      {"tets-1.5M", 63, false, false},
      {"tets-1.5M-binary", 63, true, false},
      {"tets-15M", 136, false, true},
      {"tets-15M-binary", 136, true, true},
  };
  print_limit(runs);
  for (const Case& c : cases) {
    if (!c.large || large) {
      bench(c, dir, bin, runs);
    }
  }
  return 0;
}
