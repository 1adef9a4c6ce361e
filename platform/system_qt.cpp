// SPDX-License-Identifier: GPL-3.0-or-later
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
