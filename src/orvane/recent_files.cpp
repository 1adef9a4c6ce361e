// The recent-file lists, the settings file and the error log.
//
// Both files live in the user's configuration folder: an installed program
// cannot write beside its executable, and the lists would be lost silently.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "io/file_io.h"
#include "orvane/main_window.h"
#include "platform/menu.h"
#include "platform/system.h"

char recentFiles[RECENT_ENTRIES][RECENT_ENTRY_SIZE] = {};

namespace {
const int MODEL_TOP = 0, PAK_TOP = 4, LIST_SIZE = 4;

size_t entry_length(const char* entry) { return strnlen(entry, RECENT_ENTRY_SIZE); }

std::string config_file(const char* name) {
  std::string folder = sys_config_folder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

void remember(int top, const char* text) {
  size_t len = std::strlen(text);
  // A cut path would reopen some other file.
  if (len == 0 || len >= RECENT_ENTRY_SIZE) return;
  for (int i = top; i < top + LIST_SIZE; ++i) {
    if (entry_length(recentFiles[i]) == len && strncasecmp(recentFiles[i], text, len) == 0) {
      // An exchange with the top, not a move to the front.
      char swap[RECENT_ENTRY_SIZE];
      std::memcpy(swap, recentFiles[i], RECENT_ENTRY_SIZE);
      std::memcpy(recentFiles[i], recentFiles[top], RECENT_ENTRY_SIZE);
      std::memcpy(recentFiles[top], swap, RECENT_ENTRY_SIZE);
      return;
    }
  }
  for (int i = top + LIST_SIZE - 1; i > top; --i) std::memcpy(recentFiles[i], recentFiles[i - 1], RECENT_ENTRY_SIZE);
  std::memcpy(recentFiles[top], text, len + 1);
}
}  // namespace

std::string settingsFilePath() { return config_file("orvane.ini"); }
std::string errorLogPath() { return config_file("error.log"); }

void rememberRecentModel(const char* entry) {
  if (entry) remember(MODEL_TOP, entry);
}

void rememberRecentPak(const char* path) {
  if (path) remember(PAK_TOP, path);
}

void MainWindow::readSettings() {
  std::string path = settingsFilePath();
  if (path.empty()) return;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  // A short file fills only what it covers; the content is taken as it is.
  size_t got = std::fread(recentFiles, 1, sizeof recentFiles, f);
  (void)got;
  std::fclose(f);
}

void MainWindow::writeSettings() {
  std::string path = settingsFilePath();
  if (path.empty()) return;
  // Through a temporary file: a crash or a full disk cannot leave the lists
  // cut short.
  file_write_atomic(path.c_str(), recentFiles, sizeof recentFiles);
}

void MainWindow::refreshRecentMenus() {
  if (!menuBar) return;
  for (int i = 0; i < RECENT_ENTRIES; ++i) {
    int id = ID_RECENT_MODEL_1 + i;
    size_t len = entry_length(recentFiles[i]);
    if (len > 0) {
      menuBar->replaceItem(id, id, std::string(recentFiles[i], len));
    } else {
      menuBar->setItemText(id, "(empty)");
      menuBar->enableItem(id, false);
    }
  }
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
