// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file, the recent-file submenus and the error log.
//
// Both files live in the user's configuration folder: an installed program
// cannot write beside its executable, and the lists would be lost silently.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "io/file_io.h"
#include "orvane/error_log.h"
#include "orvane/main_window.h"
#include "platform/menu.h"
#include "platform/system.h"

namespace {
std::string config_file(const char* name) {
  std::string folder = sys_config_folder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

// The log and the new line within the cap: from the first whole line of the
// newest ERROR_LOG_MAX_BYTES (the end of the newest line alone, should it be
// longer still).
std::string newestLines(std::string all) {
  if (all.size() <= ERROR_LOG_MAX_BYTES) return all;
  size_t from = all.size() - ERROR_LOG_MAX_BYTES;
  if (all[from - 1] != '\n') {
    const size_t end = all.find('\n', from);
    if (end + 1 < all.size()) from = end + 1;
  }
  return all.substr(from);
}

void appendToLog(const std::string& path, const std::string& line) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size + line.size() <= ERROR_LOG_MAX_BYTES) {
    if (std::FILE* f = std::fopen(path.c_str(), "a")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
    return;
  }
  std::vector<uint8_t> old;
  if (!file_read_all(path.c_str(), old)) return;
  const std::string kept = newestLines(std::string(old.begin(), old.end()) + line);
  file_write_atomic(path.c_str(), kept.data(), kept.size());
}
}  // namespace

std::string settingsFilePath() { return config_file("orvane.ini"); }
std::string errorLogPath() { return config_file("error.log"); }
std::string preferencesFilePath() { return config_file("preferences.ini"); }

void MainWindow::readSettings() {
  std::string path = settingsFilePath();
  if (!path.empty()) recentFiles_.read(path);
  const std::string more = preferencesFilePath();
  if (!more.empty()) preferences_.read(more);
}

void MainWindow::writeSettings() {
  std::string path = settingsFilePath();
  // Through a temporary file: a crash or a full disk cannot leave the lists
  // cut short.
  if (!path.empty()) recentFiles_.write(path);
  // The size as placed: the outer size would grow by the window system's
  // frame at every run.
  preferences_.set(WINDOW_PLACE, std::to_string(x()) + "," + std::to_string(y()) + "," +
                                     std::to_string(placedWidth()) + "," + std::to_string(placedHeight()));
  const std::string more = preferencesFilePath();
  if (!more.empty() && !preferences_.empty()) preferences_.write(more);
}

std::string MainWindow::startFolder(const std::string& kind) const {
  const std::string folder = preferences_.get("folder." + kind);
  // A folder removed since starts the dialog where it would start anyway.
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

void MainWindow::placeAsRemembered() {
  int x = 0, y = 0, w = 0, h = 0;
  char end = 0;
  if (std::sscanf(preferences_.get(WINDOW_PLACE).c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4) return;
  // A size that no screen has is a damaged line, not a place.
  if (w > 100000 || h > 100000) return;
  move(x, y, std::max<int>(w, WINDOW_FIRST_WIDTH), std::max<int>(h, WINDOW_FIRST_HEIGHT));
}

std::string MainWindow::dialogFolder(const std::string& kind) const {
  const std::string folder = startFolder(kind);
  if (!folder.empty()) return folder;
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

void MainWindow::rememberFolder(const std::string& kind, const std::string& chosenPath) {
  const std::string folder = std::filesystem::path(chosenPath).parent_path().string();
  if (!folder.empty()) preferences_.set("folder." + kind, folder);
}

void MainWindow::refreshRecentMenus() {
  if (!menuBar) return;
  for (int i = 0; i < RECENT_ENTRIES; ++i) {
    const int id = ID_RECENT_MODEL_1 + i;
    const std::string entry = recentFiles_.entry(i);
    if (!entry.empty()) {
      menuBar->replaceItem(id, id, entry);
    } else {
      menuBar->setItemText(id, "(empty)");
      menuBar->enableItem(id, false);
    }
  }
}

void logError(const std::string& text) {
  std::fprintf(stderr, "orvane: %s\n", text.c_str());
  const std::string path = errorLogPath();
  if (!path.empty()) appendToLog(path, text + "\n");
}

std::string logNoScratchFolder(const std::string& why) {
  const std::string line = "No private scratch folder: " + why;
  logError(line);
  return line;
}

void fatalError(const char* file, int line, const char* message) {
  std::string path = errorLogPath();
  if (!path.empty()) {
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
      std::fprintf(f, "%s:%d: %s\n", file ? file : "", line, message ? message : "");
      std::fclose(f);
    }
  }
  // At once: no window is closed and nothing else runs.
  std::_Exit(1);
}
