#include "io/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool AtomicFile::abandonWith(int err, std::string* error) {
  abandon();
  return set_error(error, std::strerror(err ? err : EIO));
}

bool AtomicFile::open(const char* path, unsigned mode, std::string* error) {
  abandon();
  if (!path || !*path) return set_error(error, "empty file name");
  target_ = path;
  struct stat st;
  if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    // The link stays and its target gets the bytes. A link to nothing is
    // refused: following it would make a file under a name the user never
    // typed, and replacing it would lose the link.
    char* resolved = ::realpath(path, nullptr);
    if (!resolved) {
      const int err = errno;
      return err == ENOENT ? set_error(error, "symbolic link to a missing file") : abandonWith(err, error);
    }
    target_ = resolved;
    std::free(resolved);
  }
  temp_ = target_ + ".XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    return abandonWith(err, error);
  }
  mode_ = mode;
  size_ = 0;
  return true;
}

bool AtomicFile::write(const void* data, size_t size, std::string* error) {
  if (fd_ < 0) return set_error(error, "no file open");
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t n = size; n > 0;) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return abandonWith(w < 0 ? errno : ENOSPC, error);
    p += w;
    n -= static_cast<size_t>(w);
  }
  size_ += size;
  return true;
}

bool AtomicFile::commit(std::string* error) {
  if (fd_ < 0) return set_error(error, "no file open");
  struct stat st;
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return abandonWith(errno, error);
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      abandon();
      return set_error(error, "not a regular file");
    }
    // The folder's permission would let the rename replace a file the user
    // has made read-only.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return abandonWith(errno, error);
    if (st.st_nlink > 1) return copyInPlace(error);
  }
  const mode_t want = exists ? (st.st_mode & 07777) : static_cast<mode_t>(mode_);
  if (::fchmod(fd_, want) != 0 || ::fsync(fd_) != 0) return abandonWith(errno, error);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return abandonWith(errno, error);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return abandonWith(errno, error);
  temp_.clear();
  return true;
}

// A file with other names is rewritten through its own inode: a rename would
// leave the other names on the old bytes. The complete bytes wait in the
// temporary file and the space for the longer file is reserved first, so a
// full disk or a failed producer leaves the old content whole; only an I/O
// error during the copy itself can leave it half written.
bool AtomicFile::copyInPlace(std::string* error) {
  const int out = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return abandonWith(errno, error);
  int err = 0;
  struct stat st;
  if (::fstat(out, &st) != 0) err = errno;
  const uint64_t old_size = err ? 0 : static_cast<uint64_t>(st.st_size);
  if (!err && size_ > old_size) {
    // Only past the old end, where nothing of the old content lies.
    const int r = ::posix_fallocate(out, static_cast<off_t>(old_size), static_cast<off_t>(size_ - old_size));
    if (r != 0 && r != EOPNOTSUPP && r != EINVAL) {
      // Gives back whatever part of the reservation was made.
      const int undone = ::ftruncate(out, static_cast<off_t>(old_size));
      (void)undone;
      err = r;
    }
  }
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(size_, uint64_t(1) << 20)));
  for (uint64_t done = 0; !err && done < size_;) {
    const ssize_t got = ::pread(fd_, buf.data(), static_cast<size_t>(std::min<uint64_t>(buf.size(), size_ - done)),
                                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      err = got < 0 ? errno : EIO;
      break;
    }
    for (ssize_t w = 0; !err && w < got;) {
      const ssize_t k = ::pwrite(out, buf.data() + w, static_cast<size_t>(got - w), static_cast<off_t>(done) + w);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) err = k < 0 ? errno : ENOSPC;
      else w += k;
    }
    done += static_cast<uint64_t>(got);
  }
  if (!err && (::ftruncate(out, static_cast<off_t>(size_)) != 0 || ::fsync(out) != 0)) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  if (err) return abandonWith(err, error);
  abandon();
  return true;
}

bool file_write_atomic(const char* path, const void* data, size_t size, unsigned mode, std::string* error) {
  AtomicFile f;
  return f.open(path, mode, error) && f.write(data, size, error) && f.commit(error);
}
