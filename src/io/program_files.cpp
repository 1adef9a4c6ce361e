#include "io/program_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "io/error_text.h"

std::string program_folder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string path(buf);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {
std::string in_library_folder(const std::string& name) {
  return program_folder() + "/" ORVANE_PARTS_FROM_BIN "/" + name;
}
std::string beside_program(const std::string& name) { return program_folder() + "/" + name; }
}  // namespace

std::string program_part(const std::string& name) {
  for (const std::string& path : {in_library_folder(name), beside_program(name)})
    if (::access(path.c_str(), F_OK) == 0) return path;
  return std::string();
}

std::string program_part_places(const std::string& name) {
  return in_library_folder(name) + " or " + beside_program(name);
}

std::string program_command_folder() {
  const std::string here = program_folder();
  const std::string bin = here + "/" ORVANE_BIN_FROM_PARTS;
  // Running from the library folder when the bin folder beside it leads
  // back here; anywhere else the executable's own folder is the command's.
  char here_real[PATH_MAX], back_real[PATH_MAX], bin_real[PATH_MAX];
  if (::realpath(here.c_str(), here_real) && ::realpath((bin + "/" ORVANE_PARTS_FROM_BIN).c_str(), back_real) &&
      std::string(here_real) == back_real && ::realpath(bin.c_str(), bin_real))
    return bin_real;
  return here;
}

std::string program_become_part(const std::string& name, const char* what, char* const* args) {
  const std::string path = program_part(name);
  if (path.empty()) return std::string("the ") + what + " is missing (looked for " + program_part_places(name) + ")";
  const char* had = std::getenv("GLIBC_TUNABLES");
  std::string tunables = "glibc.malloc.hugetlb=1";
  if (had && *had) tunables += std::string(":") + had;
  ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  std::fflush(nullptr);
  ::execv(path.c_str(), args);
  return system_error_text("cannot run", path, errno);
}
