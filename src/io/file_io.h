#pragma once
// The thin file edge of the format code: whole-file reads and safe writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file. Fails on open or read errors, on anything but a regular
// file and on files larger than max_size (so a hostile path such as a device
// cannot exhaust memory). *error (when given) is the reason alone, for the
// caller to put after the path: "No such file or directory", "not a regular
// file", "larger than N bytes".
bool file_read_all(const char* path, std::vector<uint8_t>& out, std::string* error = nullptr,
                   size_t max_size = size_t(1) << 31);

// Writes bytes to path through a temporary file in the same folder that is
// renamed over the target only after every byte reached the disk: a full disk
// or a missing permission reports failure and leaves no half-written file
// under the chosen name. New files get the given permission bits. *error
// (when given) is the system's reason alone: "No space left on device".
bool file_write_atomic(const char* path, const void* data, size_t size,
                       unsigned mode = 0644, std::string* error = nullptr);
