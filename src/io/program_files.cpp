#include "io/program_files.h"

#include <climits>
#include <unistd.h>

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
