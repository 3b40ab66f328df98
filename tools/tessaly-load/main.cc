// tessaly-load: a command-line host for geometry plug-ins.
//
//   tessaly-load [--dso PATH] [--dump] FILE...
//   tessaly-load --help
//
// It loads the plug-in library as the host does (by default GEO_Tessaly.so beside the
// program), refuses one that does not report this host's release through HoudiniDSOVersion,
// calls its newGeometryIO, and loads each file with the first registered translator that
// accepts the file's name, printing one summary line per file (and, with --dump, the loaded
// geometry in a canonical text form on standard output, the summaries then going to standard
// error; there each file starts with a line "file FILE", and one that did not load has the line
// "refused: WHY" in place of its geometry). After a file's line (its summary, or the line saying
// why it failed) come the errors and warnings that its load left on the host's error manager, one
// line each on standard error
// ("tessaly-load: FILE: error: ..." or "...: warning: ...").
//
// Exit status: 0 when every file loaded; 1 when any file could not be opened, was accepted by no
// translator or failed to load (each with a message on standard error); 2 for a wrong command
// line or a refused plug-in library.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "GEO/GEO_IOTranslator.h"
#include "GU/GU_Detail.h"
#include "SYS/SYS_Version.h"
#include "UT/UT_ErrorManager.h"
#include "UT/UT_IOTable.h"
#include "UT/UT_IStream.h"
#include "detail_print.h"

namespace tessaly {
namespace {

constexpr const char* kProgram = "tessaly-load";
constexpr const char* kDefaultPlugin = "GEO_Tessaly.so";

constexpr int kFileFailed = 1;
constexpr int kRefused = 2;

typedef void (*VersionEntry)(const char**);
typedef void (*RegisterEntry)(void*);

struct Options {
  std::string dso;
  bool dump = false;
  bool help = false;
  std::vector<std::string> files;
};

void print_usage(std::FILE* out) {
  std::fprintf(out, "usage: %s [--dso PATH] [--dump] FILE...\n", kProgram);
}

void print_help() {
  print_usage(stdout);
  std::fputs(
      "Loads each FILE with the first translator of a geometry plug-in that accepts its name,\n"
      "and prints one summary line per file.\n"
      "  --dso PATH  the plug-in library (default: GEO_Tessaly.so beside this program)\n"
      "  --dump      print each loaded detail on standard output, after a line naming its file\n"
      "              (a file that did not load gets a line saying why), the summaries on\n"
      "              standard error\n"
      "  --          the arguments after it are files, even if they start with a dash\n"
      "  --help      print this help and exit\n"
      "Exit status: 0 when every file loaded, 1 when any file failed, 2 for a wrong command line\n"
      "or a refused plug-in library.\n",
      stdout);
}

// Fills `options`; false (after a message) for a command line that cannot be used.
bool parse_options(int argc, char** argv, Options& options) {
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (only_files || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    } else if (arg == "--dump") {
      options.dump = true;
    } else if (arg == "--dso") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: --dso needs a path\n", kProgram);
        return false;
      }
      options.dso = argv[++i];
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", kProgram, arg.c_str());
      return false;
    }
  }
  if (options.files.empty()) {
    std::fprintf(stderr, "%s: no file given\n", kProgram);
    return false;
  }
  return true;
}

// GEO_Tessaly.so in the directory of this program.
std::string default_plugin_path(const char* argv0) {
  std::vector<char> exe(4096);
  const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  std::string program = length > 0 ? std::string(exe.data(), static_cast<size_t>(length))
                                   : std::string(argv0 ? argv0 : "");
  const size_t slash = program.rfind('/');
  return (slash == std::string::npos ? std::string(".") : program.substr(0, slash)) + "/" +
         kDefaultPlugin;
}

// An entry of the library by its undecorated name, or null.
template <typename Entry>
Entry find_entry(void* library, const char* name) {
  void* symbol = ::dlsym(library, name);
  Entry entry = nullptr;
  static_assert(sizeof entry == sizeof symbol);
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

// Loads the plug-in and has it register its translators; false (after a message) when the
// library is refused.
bool load_plugin(const std::string& path) {
  // dlopen searches the library path for a bare name; a path names a file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    std::fprintf(stderr, "%s: cannot load plug-in library %s: %s\n", kProgram, path.c_str(),
                 error ? error : "unknown error");
    return false;
  }
  // The library stays loaded: the host keeps the translators it registers.
  const VersionEntry version_entry = find_entry<VersionEntry>(library, "HoudiniDSOVersion");
  if (!version_entry) {
    std::fprintf(stderr, "%s: %s is not a plug-in for this host: it has no HoudiniDSOVersion\n",
                 kProgram, path.c_str());
    return false;
  }
  const char* version = nullptr;
  version_entry(&version);
  if (!version || std::strcmp(version, SYS_VERSION_RELEASE) != 0) {
    std::fprintf(stderr, "%s: %s is built for host version %s, this host is %s\n", kProgram,
                 path.c_str(), version ? version : "(none)", SYS_VERSION_RELEASE);
    return false;
  }
  const RegisterEntry register_entry = find_entry<RegisterEntry>(library, "newGeometryIO");
  if (!register_entry) {
    std::fprintf(stderr, "%s: %s has no newGeometryIO entry\n", kProgram, path.c_str());
    return false;
  }
  try {
    register_entry(nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: newGeometryIO of %s failed: %s\n", kProgram, path.c_str(), e.what());
    return false;
  }
  return true;
}

// Prints each error and warning left on the host's error manager since it was last cleared,
// one line each on standard error, under `what` (a file or the plug-in library), and clears them.
void print_host_messages(const std::string& what) {
  UT_ErrorManager* manager = UTgetErrorManager();
  for (int i = 0; i < manager->getStandInEntryCount(); ++i) {
    const UT_ErrorSeverity severity = manager->getStandInSeverity(i);
    const char* kind = severity >= UT_ERROR_ABORT     ? "error"
                       : severity >= UT_ERROR_WARNING ? "warning"
                                                      : "message";
    std::fprintf(stderr, "%s: %s: %s: %s\n", kProgram, what.c_str(), kind,
                 manager->getStandInMessage(i));
  }
  manager->clearStandInEntries();
}

// The extensions the plug-ins added to the host's list, as " .msh, .abc", or "" without any.
std::string registered_extensions() {
  const UT_ExtensionList& list = *UTgetGeoExtensions();
  std::string text;
  for (int i = 0; i < list.getExtensionCount(); ++i) {
    text += std::string(i == 0 ? " ." : ", .") + list.getExtension(i);
  }
  return text;
}

// Why a file was not loaded: on standard error, and with --dump in its place in the dump.
void refuse_file(const std::string& file, const Options& options, const std::string& why) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(), why.c_str());
  if (options.dump) {
    std::fprintf(stdout, "refused: %s\n", why.c_str());
  }
}

// The first registered translator that accepts the file's name, as a duplicate of its own (the
// registry hands its translators out const, and checking a name or loading is not); null when
// none does.
std::unique_ptr<GEO_IOTranslator> find_translator(const std::string& file) {
  for (exint i = 0; i < GU_Detail::getIOTranslatorCount(); ++i) {
    std::unique_ptr<GEO_IOTranslator> translator(GU_Detail::getIOTranslator(i)->duplicate());
    if (translator && translator->checkExtension(file.c_str())) {
      return translator;
    }
  }
  return nullptr;
}

// Loads one file; false (after a message) when it fails. What the load left on the host's error
// manager follows the file's line.
bool load_file(const std::string& file, const Options& options) {
  if (options.dump) {
    // Flushed, so that it comes before the file's lines on standard error where both meet.
    std::fprintf(stdout, "file %s\n", file.c_str());
    std::fflush(stdout);
  }
  const std::unique_ptr<GEO_IOTranslator> translator = find_translator(file);
  if (!translator) {
    const std::string extensions = registered_extensions();
    refuse_file(file, options,
                "no registered translator accepts this file name (" +
                    (extensions.empty() ? std::string("no extension is registered")
                                        : "registered extensions, case-sensitive:" + extensions) +
                    ")");
    return false;
  }
  UT_IFStream stream;
  if (!stream.open(file.c_str(), UT_ISTREAM_BINARY)) {
    const int error = errno;
    refuse_file(file, options,
                std::string("cannot open: ") +
                    (error == EINVAL ? "not a regular file" : std::strerror(error)));
    return false;
  }
  const char* format = translator->formatName();
  GU_Detail gdp;
  try {
    if (!translator->fileLoad(&gdp, stream, false).success()) {
      refuse_file(file, options, std::string("the ") + format + " translator could not load it");
      print_host_messages(file);
      return false;
    }
  } catch (const std::exception& e) {
    refuse_file(file, options, std::string("the ") + format + " translator failed: " + e.what());
    print_host_messages(file);
    return false;
  }
  print_detail_summary(options.dump ? stderr : stdout, file.c_str(), gdp, format);
  // The summary may go to standard output: it comes first when both reach one place.
  std::fflush(options.dump ? stderr : stdout);
  print_host_messages(file);
  if (options.dump) {
    print_detail_dump(stdout, gdp);
  }
  return true;
}

int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    print_usage(stderr);
    return kRefused;
  }
  if (options.help) {
    print_help();
    return std::fflush(stdout) == 0 ? 0 : kFileFailed;
  }
  if (options.dso.empty()) {
    options.dso = default_plugin_path(argc > 0 ? argv[0] : nullptr);
  }
  const bool loaded = load_plugin(options.dso);
  // Whatever the library's registration left for the host.
  print_host_messages(options.dso);
  if (!loaded) {
    return kRefused;
  }
  int status = 0;
  for (const std::string& file : options.files) {
    if (!load_file(file, options)) {
      status = kFileFailed;
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output\n", kProgram);
    status = kFileFailed;
  }
  return status;
}

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  return tessaly::run(argc, argv);
}
