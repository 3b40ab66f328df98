// The whole load against what the machine allows, measured in one run. For generated meshes of
// about 1.5 million tetrahedra (and, with --large, 15 million), text and binary, it times in
// turn, several times each:
//   - the limit: the file read from the page cache into memory, and fresh memory of the output's
//     size (points x 12 + tetrahedra x 16 bytes) written once;
//   - the load in this process: the stream opened and read whole (getAll), the plug-in's load
//     routine into a new detail, and the detail released;
//   - tessaly-load in a process of its own (start, plug-in loaded, file read, detail built,
//     summary printed, exit), and its peak resident size as /usr/bin/time reports it.
// It prints the best time of each and the two loads as multiples of the limit, and the peak
// against a target of the file's size plus 2.5 times the output's size. Runs alternate, so that
// a machine whose speed drifts moves all three alike; the multiples, not the milliseconds, are
// what to compare between machines.
//
// Files are written with msh-gen into DIR (default: whole_load/ beside the build's bin/); the
// 15 M files (about 700 MB each) only with --large, and those are deleted afterwards.
//
// Usage: whole_load_bench [--runs N] [--large] [--dir DIR]
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The limit: the file's bytes read from the page cache with read() (into a buffer whose pages
// are in place already, as the reading itself is what is measured), then fresh memory of the
// output's size touched once. Giving the memory back is not timed.
struct Limit {
  // The buffer's pages come at once, as the system provides them best (on this kind of machine
  // reading into them is several times faster than into pages provided one fault at a time).
  explicit Limit(std::size_t file_bytes) : size(file_bytes) {
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) {
      die("out of memory");
    }
    buffer = static_cast<char*>(block);
  }
  ~Limit() { munmap(buffer, size); }
  Limit(const Limit&) = delete;
  Limit& operator=(const Limit&) = delete;
  std::size_t size;
  char* buffer = nullptr;
};

double limit_once(const std::string& path, Limit& limit, std::size_t output_bytes) {
  const Clock::time_point start = Clock::now();
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    die("cannot open " + path);
  }
  std::size_t done = 0;
  while (done < limit.size) {
    const ssize_t got = read(fd, limit.buffer + done, limit.size - done);
    if (got <= 0) {
      die("cannot read " + path);
    }
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  void* output =
      mmap(nullptr, output_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (output == MAP_FAILED) {
    die("out of memory");
  }
  std::memset(output, 1, output_bytes);
  const double ms = ms_since(start);
  munmap(output, output_bytes);
  return ms;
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
  Limit reading(size);
  // Warms the page cache and tells the output's size.
  const Loaded first = load_once(path);
  const std::size_t output =
      static_cast<std::size_t>(first.points) * 12 + static_cast<std::size_t>(first.tetrahedra) * 16;
  double limit = 1e30;
  double in_process = 1e30;
  double process = 1e30;
  for (int r = 0; r < runs; ++r) {
    limit = std::min(limit, limit_once(path, reading, output));
    in_process = std::min(in_process, load_once(path).ms);
    const ChildRun child = run_child({bin + "/tessaly-load", path});
    if (child.status != 0) {
      die("tessaly-load failed on " + path);
    }
    process = std::min(process, child.ms);
  }
  // The peak from a process that the big one here is not the parent of: a child's figure would
  // include this process's own pages, which it shares until it starts tessaly-load.
  const long peak_kb = peak_of_load(bin, path, dir);
  const double target_mb = (static_cast<double>(size) + 2.5 * static_cast<double>(output)) / 1e6;
  const double peak_mb = static_cast<double>(peak_kb) * 1024 / 1e6;
  std::printf("%-12s %7.1f MB, %lld points, %lld tetrahedra, output %.1f MB\n", c.name,
              static_cast<double>(size) / 1e6, first.points, first.tetrahedra,
              static_cast<double>(output) / 1e6);
  std::printf("  limit          %8.1f ms\n", limit);
  std::printf("  load           %8.1f ms  %5.2f x limit\n", in_process, in_process / limit);
  std::printf(
      "  tessaly-load   %8.1f ms  %5.2f x limit   peak %7.1f MB, target %7.1f MB (%.2f)%s\n",
      process, process / limit, peak_mb, target_mb, peak_mb / target_mb,
      peak_kb == 0 ? "  (no /usr/bin/time: peak not measured)" : "");
  std::fflush(stdout);
  if (c.large && made) {
    std::remove(path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool large = false;
  const std::string bin = program_dir();
  std::string dir = bin + "/../whole_load";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--large") {
      large = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: whole_load_bench [--runs N] [--large] [--dir DIR]\n");
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  mkdir(dir.c_str(), 0755);
  const Case cases[] = {
      {"tets-1.5M", 63, false, false},
      {"tets-1.5M-binary", 63, true, false},
      {"tets-15M", 136, false, true},
      {"tets-15M-binary", 136, true, true},
  };
  std::printf(
      "best of %d runs each; limit = read the file from the page cache + write the output's "
      "bytes once\n",
      runs);
  for (const Case& c : cases) {
    if (!c.large || large) {
      bench(c, dir, bin, runs);
    }
  }
  return 0;
}
