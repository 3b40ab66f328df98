// The machine's limit for a whole load, as a process of its own: it reads FILE from the page
// cache through one reused buffer of 1 MiB, then touches fresh anonymous memory of BYTES bytes
// (the output's size) once per 4 KiB page, and exits. whole_load_bench times it from its start to
// its end, as it times tessaly-load, so that both pay for starting and ending a process.
//
// Usage: load_limit FILE BYTES
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: load_limit FILE BYTES\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long bytes = std::strtoull(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') {
    std::fprintf(stderr, "load_limit: BYTES must be a number, not %s\n", argv[2]);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::fprintf(stderr, "load_limit: cannot open %s\n", argv[1]);
    return 1;
  }
  static char buffer[1 << 20];
  unsigned long long sum = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      std::fprintf(stderr, "load_limit: cannot read %s\n", argv[1]);
      return 1;
    }
    if (got == 0) {
      break;
    }
    sum += static_cast<unsigned char>(buffer[got - 1]);
  }
  close(fd);
  if (bytes != 0) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
      std::fprintf(stderr, "load_limit: out of memory\n");
      return 1;
    }
    volatile char* pages = static_cast<volatile char*>(block);
    for (unsigned long long at = 0; at < bytes; at += 4096) {
      pages[at] = 1;
    }
  }
  // What was read is used, so that no step can be left out.
  return sum == ~0ULL ? 3 : 0;
}
