// The archive commands of the "Model" menu.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "orvane/main_window.h"
#include "pak/pak_browser.h"
#include "platform/dialogs.h"

namespace {
const int PAK_TOP = 4;  // recentFiles entry of the most recent archive

// The game's own folder where it is installed, else the user's home.
std::string pak_start_folder() {
  const char* game = "c:\\Program Files\\Kingpin\\main\\";
  std::error_code ec;
  if (std::filesystem::is_directory(game, ec)) return game;
  const char* home = std::getenv("HOME");
  return home ? home : "";
}
}  // namespace

void MainWindow::openPakFile(const std::string& path) {
  if (!pakBrowser->openArchive(path.c_str())) {
    ui_message_box(this, "Error loading PAK file", "ERROR", ICON_ERROR);
    return;
  }
  rememberRecentPak(path.c_str());
  refreshRecentMenus();
  redraw();
}

void MainWindow::archiveCommand(int id) {
  if (id == ID_OPEN_PAK) {
    std::string path;
    if (ui_open_file(this, pak_start_folder(), "*.pak", &path)) openPakFile(path);
  } else if (id == ID_CLOSE_PAK) {
    pakBrowser->closeArchive();
    redraw();
  } else if (id >= ID_RECENT_PAK_1 && id < ID_RECENT_PAK_1 + 4) {
    const int i = id - ID_RECENT_MODEL_1;  // 4..7
    const std::string path(recentFiles[i], strnlen(recentFiles[i], RECENT_ENTRY_SIZE));
    // A failed reopening says nothing; the entry still moves to the top.
    pakBrowser->openArchive(path.c_str());
    char swap[RECENT_ENTRY_SIZE];
    std::memcpy(swap, recentFiles[i], RECENT_ENTRY_SIZE);
    std::memcpy(recentFiles[i], recentFiles[PAK_TOP], RECENT_ENTRY_SIZE);
    std::memcpy(recentFiles[PAK_TOP], swap, RECENT_ENTRY_SIZE);
    refreshRecentMenus();
    redraw();
  }
}
