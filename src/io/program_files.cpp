// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/program_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>

#include "io/error_text.h"

std::string program_folder() {
  char buf[PATH_MAX];
  // readlink does not terminate what it writes, so one byte is kept back for the terminator set
  // below; a failure falls back to ".".
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string path(buf);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // An executable in the root gives "/" rather than an empty folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {
std::string in_library_folder(const std::string& name) {
  // ORVANE_PARTS_FROM_BIN is pasted between the two slashes as a string literal at compile time.
  return program_folder() + "/" ORVANE_PARTS_FROM_BIN "/" + name;
}
std::string beside_program(const std::string& name) { return program_folder() + "/" + name; }
}  // namespace

std::string program_part(const std::string& name) {
  // The library folder is tried first. Only existence is tested, not whether the file can be run.
  for (const std::string& path : {in_library_folder(name), beside_program(name)})
    if (::access(path.c_str(), F_OK) == 0) return path;
  return std::string();
}

std::string program_part_places(const std::string& name) {
  return in_library_folder(name) + " or " + beside_program(name);
}

std::string program_become_part(const std::string& name, const char* what, char* const* args) {
  const std::string path = program_part(name);
  if (path.empty()) return std::string("the ") + what + " is missing (looked for " + program_part_places(name) + ")";
  // Flushes every stdio stream, since execv replaces the process and buffered output not yet
  // written would be lost.
  std::fflush(nullptr);
  ::execv(path.c_str(), args);
  // execv returns only on failure, with errno saying why.
  return system_error_text("cannot run", path, errno);
}
