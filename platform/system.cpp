#include "platform/system.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

uint32_t sys_ticks_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string sys_executable_folder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path().string();
}

// A folder of our own inside the shared temporary folder: made with mode 0700
// and accepted only when it is a real folder (not a link) that we own and no
// one else can write, so nobody can plant or swap the files we put there.
std::string sys_private_temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/orvane-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 0077) != 0)
    return std::string();
  return dir;
}

std::string sys_config_folder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (dir.isEmpty()) return std::string();
  std::error_code ec;
  std::filesystem::create_directories(dir.toStdString(), ec);
  return dir.toStdString();
}

namespace {
bool (*g_url_opener)(const std::string&) = nullptr;
}

void sys_set_url_opener(bool (*opener)(const std::string& url)) { g_url_opener = opener; }

bool sys_open_url(const std::string& url) {
  if (g_url_opener) return g_url_opener(url);
  return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
}
