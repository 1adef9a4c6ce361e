// The system services that ask Qt: the configuration folder and the browser.
#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>

#include "platform/system.h"

std::string sys_config_folder() {
  namespace fs = std::filesystem;
  // $XDG_CONFIG_HOME/orvane (~/.config/orvane by default).
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) return std::string();
  const fs::path dir = fs::path(base.toStdString()) / "orvane";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Earlier versions wrote into a doubled folder (orvane/orvane): its files
  // move up once, where nothing of the same name is yet.
  const fs::path old = dir / "orvane";
  for (const char* name : {"orvane.ini", "error.log"}) {
    if (fs::is_regular_file(old / name, ec) && !fs::exists(dir / name, ec)) fs::rename(old / name, dir / name, ec);
  }
  if (fs::is_directory(old, ec)) fs::remove(old, ec);  // only when left empty
  return dir.string();
}

namespace {
bool (*g_url_opener)(const std::string&) = nullptr;
}

void sys_set_url_opener(bool (*opener)(const std::string& url)) { g_url_opener = opener; }

bool sys_open_url(const std::string& url) {
  if (g_url_opener) return g_url_opener(url);
  return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
}
