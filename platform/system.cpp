// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "io/program_files.h"

uint32_t sys_ticks_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string sys_executable_folder() { return program_folder(); }

namespace {

// Accepted only when it is a real folder (not a link) that we own and no one
// else can enter (or, for a folder that holds ours, write), so nobody can
// plant or swap the files we put there. Empty when it is, else the reason.
std::string private_folder_problem(const std::string& dir, mode_t others = 0077) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  if (st.st_uid != ::getuid()) return "owned by another user";
  if ((st.st_mode & others) != 0) return "open to other users";
  return std::string();
}

// The folder for this run. The runtime folder is the user's alone and the
// system empties it at logout; without one, a folder of a fresh random name
// in the shared temporary folder cannot have been made ahead of us. That one
// is this run's own, so it goes with its files at exit.
class ScratchFolder {
public:
  // Not in a forked child that exits: the folder is its parent's.
  ~ScratchFolder() {
    std::error_code ec;
    if (!made_.empty() && owner_ == ::getpid() && private_folder_problem(made_).empty())
      std::filesystem::remove_all(made_, ec);
  }

  std::string path(std::string* why) {
    std::string refused;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
      const std::string base(runtime), dir = base + "/orvane";
      if (const std::string problem = private_folder_problem(base, 0022); !problem.empty()) {
        refused = base + ": " + problem;
      } else {
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
          refused = dir + ": " + std::strerror(errno);
        } else if (const std::string problem = private_folder_problem(dir); !problem.empty()) {
          refused = dir + ": " + problem;
        } else {
          return dir;
        }
      }
    }
    if (!made_.empty() && private_folder_problem(made_).empty()) return made_;
    const char* tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-XXXXXX";
    std::string name = pattern;
    if (::mkdtemp(name.data())) {
      made_ = name;
      owner_ = ::getpid();
      return made_;
    }
    const std::string problem = pattern + ": " + std::strerror(errno);
    if (why) *why = refused.empty() ? problem : refused + "; " + problem;
    return std::string();
  }

private:
  std::string made_;
  pid_t owner_ = 0;
};

}  // namespace

std::string sys_private_temp_folder(std::string* why) {
  static ScratchFolder folder;
  return folder.path(why);
}
