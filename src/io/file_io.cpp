// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

namespace {

// A new file beside `target` under a name no one else holds: created here,
// never opened through a link planted in its place. `mode` goes through the
// umask (and the folder's default ACL) as any new file's does.
int create_beside(const std::string& target, unsigned mode, std::string* name) {
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  uint64_t seed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
                  (static_cast<uint64_t>(::getpid()) << 40) ^ reinterpret_cast<uintptr_t>(name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = target + '.';
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      *name += LETTERS[(seed >> 33) % (sizeof LETTERS - 1)];
    }
    const int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A file with no name in the temporary folder, for bytes that will be
// copied into their file in place.
int create_unnamed() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A filesystem without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/orvane-save.XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace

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
  // An existing file's bytes stay private until its own mode is given at
  // commit; a new file is made as any program would make it.
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  inPlace_ = false;
  fd_ = create_beside(target_, exists ? 0600 : mode, &temp_);
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    // A folder the user may not write can still hold a file they may: its
    // bytes are gathered elsewhere and written into it at commit, as text
    // editors do.
    const bool writable = exists && S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) == 0;
    if ((err != EACCES && err != EPERM) || !writable) return abandonWith(err, error);
    fd_ = create_unnamed();
    if (fd_ < 0) return abandonWith(err, error);
    inPlace_ = true;
  }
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
  if (!exists && (errno != ENOENT || inPlace_)) return abandonWith(errno, error);
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      abandon();
      return set_error(error, "not a regular file");
    }
    // The folder's permission would let the rename replace a file the user
    // has made read-only.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return abandonWith(errno, error);
    if (inPlace_ || st.st_nlink > 1) return copyInPlace(error);
    keepOwner(st);
    if (::fchmod(fd_, st.st_mode & 07777) != 0) return abandonWith(errno, error);
  }
  if (::fsync(fd_) != 0) return abandonWith(errno, error);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return abandonWith(errno, error);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return abandonWith(errno, error);
  temp_.clear();
  return true;
}

// The replacement is the saver's own file: root saving another user's file
// gives it back to them, and a user in the file's group keeps that group.
// Where the system refuses, the file is the saver's, as a new one would be.
void AtomicFile::keepOwner(const struct stat& old) {
  struct stat mine;
  if (::fstat(fd_, &mine) != 0 || (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid)) return;
  if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
    const int kept = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    (void)kept;
  }
}

// A file with other names is rewritten through its own inode: a rename would
// leave the other names on the old bytes. So is a file whose folder takes no
// new names. The complete bytes wait in the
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
