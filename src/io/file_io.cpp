#include "io/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "io/error_text.h"

bool file_read_all(const char* path, std::vector<uint8_t>& out, std::string* error, size_t max_size) {
  out.clear();
  if (!path || !*path) return set_error(error, "empty file name");
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return set_error(error, std::strerror(err));
  }
  struct stat st;
  std::string why;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    why = std::strerror(err);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > max_size) {
    why = "larger than " + std::to_string(max_size) + " bytes";
  }
  if (!why.empty()) {
    ::close(fd);
    return set_error(error, why);
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A file that shrank while being read is taken as far as it was read.
  out.resize(got);
  return true;
}

static bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool file_write_atomic(const char* path, const void* data, size_t size, unsigned mode, std::string* error) {
  if (!path || !*path) return set_error(error, "empty file name");
  std::string target(path);
  std::string tmpl = target + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    const int err = errno;
    return set_error(error, std::strerror(err));
  }
  // Keep an existing file's permission; a new one gets the requested mode.
  struct stat st;
  mode_t want = (::stat(path, &st) == 0) ? (st.st_mode & 07777) : static_cast<mode_t>(mode);
  bool ok = ::fchmod(fd, want) == 0 &&
            write_all(fd, static_cast<const uint8_t*>(data), size) &&
            ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(tmpl.c_str(), path) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    set_error(error, std::strerror(saved));
  }
  return ok;
}
