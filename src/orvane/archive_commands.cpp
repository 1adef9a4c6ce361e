// SPDX-License-Identifier: GPL-3.0-or-later
// The archive commands of the "Model" menu.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "orvane/main_window.h"
#include "model/md2_read.h"
#include "orvane/pak_browser.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "view/model_view.h"

namespace {
// The game's own folder where it is installed, else the user's home.
std::string pak_start_folder() {
  // Taken only when this folder exists; the error_code overload makes a failed check count as "not
  // a folder" instead of throwing.
  const char* game = "c:\\Program Files\\Kingpin\\main\\";
  std::error_code ec;
  if (std::filesystem::is_directory(game, ec)) return game;
  const char* home = std::getenv("HOME");
  // With HOME unset, the dialog gets "" as its start folder.
  return home ? home : "";
}
}  // namespace

void MainWindow::openPakFile(const std::string& path) {
  std::string reason;
  // A failed opening shows the reader's reason and returns before the recent list changes, so a
  // file that won't open is not remembered.
  if (!pakBrowser->openArchive(path.c_str(), &reason)) return showError("Error loading PAK file", reason);
  recentFiles_.rememberPak(path);
  refreshRecentMenus();
  redraw();
}

void MainWindow::openPakCommand() {
  std::string path;
  const std::string last = startFolder("pak");
  // The folder last used for archives wins; only when none is kept does the dialog start in the
  // game's folder or the home folder.
  if (!ui_open_file(this, last.empty() ? pak_start_folder() : last, "*.pak", &path)) return;
  rememberFolder("pak", path);
  openPakFile(path);
}

void MainWindow::closePak() {
  pakBrowser->closeArchive();
  redraw();
}

void MainWindow::openRecentPak(int i) {
  const std::string path = recentFiles_.entry(i);
  // A file that no longer exists is not opened; the user is offered its removal from the list
  // instead.
  if (recent_file_gone(path)) return offerToDropRecent(i, path);
  // A failed reopening says nothing; the entry still moves to the top.
  pakBrowser->openArchive(path.c_str());
  recentFiles_.exchangeWithTop(i);
  refreshRecentMenus();
  redraw();
}

void MainWindow::pakSplitterDragged(Widget* sender) {
  const auto* bar = dynamic_cast<const SplitterHandle*>(sender);
  if (!bar) return;
  // The view keeps room to show a model; the panel, its tree.
  const int widest = std::max(int(PAK_MIN_WIDTH), clientWidth() - PAK_SPLITTER_WIDTH - VIEW_MIN_WIDTH);
  // The panel sits right of the handle: with a client width of 1000, the handle dragged to 700 and
  // a handle width of 4, the column asks for 296 before the clamp.
  pakColumnWidth_ = std::clamp(clientWidth() - bar->dragPosition() - PAK_SPLITTER_WIDTH, int(PAK_MIN_WIDTH), widest);
  // Kept in the preferences so that readPakColumnWidth can restore it.
  preferences_.set(PAK_WIDTH, std::to_string(pakColumnWidth_));
  redraw();
}

void MainWindow::readPakColumnWidth() {
  const std::string kept = preferences_.get(PAK_WIDTH);
  int width = 0;
  const auto [end, ec] = std::from_chars(kept.data(), kept.data() + kept.size(), width);
  // Only a whole number that fills the text and lies within the limits replaces the current width;
  // "", "300px" or an out-of-range value leave it as it was.
  if (ec == std::errc() && end == kept.data() + kept.size() && width >= PAK_MIN_WIDTH && width <= PAK_MAX_WIDTH)
    pakColumnWidth_ = width;
}

bool MainWindow::loadArchiveModel(int slot, const std::string& path, const SkinFile& skinFile, std::string* reason) {
  // Read before anything is replaced: a model that cannot be read leaves the
  // view, the pages and the figures as they were.
  mdx_model_ptr read = model_read_file(path.c_str(), reason);
  if (!read) return false;
  // The browser's selected entry names the model both in the logged warnings and, for slot 0, in
  // the window's model name.
  const std::string entry = pakBrowser->entryPath;
  logModelWarnings(pakBrowser->pakPath + "/" + entry, *read);
  // A shown character is ended only when the main model is replaced; the other slots load beside
  // it.
  if (slot == 0) endCharacter();
  mdx_model_t* model = modelView->setModel(slot, std::move(read));
  // Only the main model drives the animation list, which starts at "<All Animations>".
  if (slot == 0) fillAnimationList(model, -1);
  updateModelInfo(model, slot);
  // The textured mode is chosen only when a skin was found and its picture loaded; a failed skin
  // leaves the model drawn in the current mode.
  if (std::string skin = skinFile(*model); !skin.empty())
    if (modelView->loadTexture(skin.data(), skin_texture_slot(slot))) selectRenderMode(RENDER_TEXTURED);
  if (slot == 0) {
    modelView->centerModel();
    // With no '/' in the entry, find_last_of gives npos and npos + 1 wraps to 0, so the whole
    // entry becomes the name.
    mainModelName_ = entry.substr(entry.find_last_of('/') + 1);
  }
  modelView->redraw();
  watchShownFiles();
  return true;
}

bool MainWindow::hasModel(int slot) const { return modelView->model(slot) != nullptr; }

bool MainWindow::loadArchiveSkin(int slot, const std::string& path) {
  std::string name = path;
  // loadTexture takes a writable char buffer, so the const path is copied first.
  if (!modelView->loadTexture(name.data(), skin_texture_slot(slot))) return false;
  selectRenderMode(RENDER_TEXTURED);
  modelView->redraw();
  return true;
}

bool MainWindow::loadArchivePicture(Picture which, const std::string& path) {
  const bool shown = showPicture(which == Picture::Background ? TEXTURE_BACKGROUND : TEXTURE_WATER, path);
  watchShownFiles();
  return shown;
}

bool MainWindow::loadArchiveCharacter(const std::string& entry, const std::string& archive) {
  const bool shown = loadCharacter(entry, archive);
  watchShownFiles();
  return shown;
}
