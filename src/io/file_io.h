// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thin file edge of the format code: whole-file reads and safe writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

// Reads a whole file. Fails on open or read errors, on anything but a regular
// file and on files larger than max_size (so a hostile path such as a device
// cannot exhaust memory). *error (when given) is the reason alone, for the
// caller to put after the path: "No such file or directory", "not a regular
// file", "larger than N bytes".
bool file_read_all(const char* path, std::vector<uint8_t>& out, std::string* error = nullptr,
                   size_t max_size = size_t(1) << 31);

// A save that replaces a file only once all of its bytes are on the disk.
// The bytes go to a temporary file beside the file finally named (a
// symbolic link is followed to its target, and stays a link), which is
// renamed over it on commit. A file with more than one name (a hard link) is
// written in place instead, so every name sees the new bytes, and so is a
// file the user may write in a folder they may not (its bytes wait in an
// unnamed file of the temporary folder until all are there). A new file
// gets `mode` less the umask; an existing one keeps its permission bits and,
// where the system allows, its owner and group. One the user may not write
// is refused, and a link to a missing file is refused rather than creating
// a file somewhere else. Any failure, or destruction before commit, leaves
// the old file as it was and no temporary file behind. Errors are the reason
// alone, for the caller to put after the path: "Permission denied".
class AtomicFile {
public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Makes the temporary file; `mode` is for a file that does not exist yet.
  bool open(const char* path, unsigned mode = 0666, std::string* error = nullptr);
  bool write(const void* data, size_t size, std::string* error = nullptr);
  // Puts the bytes under the final name.
  bool commit(std::string* error = nullptr);

private:
  // Drops the temporary file and says why; always false.
  bool abandonWith(int err, std::string* error);
  bool copyInPlace(std::string* error);
  void keepOwner(const struct stat& old);
  void abandon();

  int fd_ = -1;
  bool inPlace_ = false;  // the temporary file has no name beside the target
  uint64_t size_ = 0;
  std::string target_, temp_;
};

// One AtomicFile save of a buffer.
bool file_write_atomic(const char* path, const void* data, size_t size,
                       unsigned mode = 0666, std::string* error = nullptr);
