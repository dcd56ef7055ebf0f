// Preloaded into a program under test (LD_PRELOAD): its K-th write of two
// bytes or more to a regular file (SNAPHIT_SHORT_WRITE=K, counted from 1)
// puts only the first half and says so, and the next write to that file
// fails with EIO. That is a file system that splits a write and then fails,
// as FUSE and network ones can; local ones never split such a write. Only
// the program's own write calls are seen (the C library's buffered streams
// write past them).
#include <dlfcn.h>
#include <fcntl.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

long target() {
  static const long k = [] {
    const char* v = std::getenv("SNAPHIT_SHORT_WRITE");
    return v ? std::atol(v) : 0L;
  }();
  return k;
}

long counted = 0;
int failNext = -1;  // the file whose next write fails

// How much of a `size`-byte write to `fd` goes ahead: all of it, half, or
// none (-1: fail it).
long allowed(int fd, size_t size) {
  if (fd == failNext) {
    failNext = -1;
    return -1;
  }
  struct stat info {};
  if (fd <= 2 || size < 2 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return static_cast<long>(size);
  if (++counted != target()) return static_cast<long>(size);
  failNext = fd;
  // Tells the test the cut was made (SNAPHIT_SHORT_WRITE_MARK names a file).
  if (const char* mark = std::getenv("SNAPHIT_SHORT_WRITE_MARK")) {
    const int m = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (m >= 0) close(m);
  }
  return static_cast<long>(size / 2);
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  const long n = allowed(fd, size);
  if (n < 0) return errno = EIO, -1;
  return next(fd, data, static_cast<size_t>(n));
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  const long n = allowed(fd, size);
  if (n < 0) return errno = EIO, -1;
  return next(fd, data, static_cast<size_t>(n), at);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  return pwrite64(fd, data, size, at);
}
