// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands of the "Model", "Skin", "Options" and "Help" menus, and
// files dropped on the window.
#include <filesystem>
#include <vector>

#include "image/picture.h"
#include "io/file_name.h"
#include "model/md2.h"
#include "model/md2_read.h"
#include "orvane/main_window.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "view/model_view.h"

#ifndef ORVANE_BUILD_DATE
// Without a build-supplied ORVANE_BUILD_DATE, the About box shows "unknown"; the macro must expand
// to a string literal because it is joined to the neighbouring literals at compile time.
#define ORVANE_BUILD_DATE "unknown"
#endif

namespace {
// loadTexture lower-cases its argument in place; the caller's text stays.
int load_texture(ModelView* view, const std::string& path, int slot, std::string* why = nullptr) {
  // The copy ends in a terminator because loadTexture takes a C string; its return value passes
  // through unchanged, and showPicture treats zero as failure.
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back('\0');
  return view->loadTexture(buf.data(), slot, why);
}


std::string manual_url() {
  std::string manual = findManual(sys_executable_folder());
  return manual.empty() ? std::string() : "file://" + manual;
}

std::string about_text() {
  std::string web = manual_url();
  // With no manual on disk, the Web line tells the user where the manual would be installed
  // instead of giving a link.
  if (web.empty()) web = "the manual, manual.html in share/doc/orvane";
  return std::string("Orvane 1.1 (c) 2002 by the Orvane developers\n") +
         "\n"
         "Thanks to the Kingpin modding community for keeping the model format alive.\n"
         "Thanks to everyone who sent models and bug reports.\n"
         "Left-drag to rotate.\n"
         "Right-drag to zoom.\n"
         "Shift-left-drag to x-y-pan.\n"
         "\n"
         "Build:\t" ORVANE_BUILD_DATE "\n"
         "Email:\torvane@example.org\n"
         "\n"
         "Web:\t" + web;
}
}  // namespace

// Looks beside the executable first, then in ../share/doc/orvane, and the first regular file wins.
// The error_code overloads keep filesystem errors from throwing, so an unreadable place counts as
// not found. weakly_canonical removes the "..", so /usr/bin/../share/doc/orvane/manual.html comes
// back as /usr/share/doc/orvane/manual.html.
std::string findManual(const std::string& executableFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::path& candidate : {fs::path(executableFolder) / "manual.html",
                                    fs::path(executableFolder) / ".." / "share" / "doc" / "orvane" / "manual.html"}) {
    if (fs::is_regular_file(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return std::string();
}

// Returns the demo folder, not a file, and a folder counts only if it holds demo.mdx. The
// installed share location is tried before a ../demo folder.
std::string findDemo(const std::string& executableFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::path& candidate : {fs::path(executableFolder) / ".." / "share" / "orvane" / "demo",
                                    fs::path(executableFolder) / ".." / "demo"}) {
    if (fs::is_regular_file(candidate / "demo.mdx", ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return std::string();
}

void MainWindow::openModel(const std::string& path, bool merge) {
  // A merge with every slot taken does nothing and shows nothing.
  if (merge && modelCount_ >= MODEL_SLOTS) return;
  // Read before anything is reset: a file that fails keeps the scene.
  std::string reason;
  mdx_model_ptr model = model_read_file(path.c_str(), &reason);
  if (!model) return showError("Error reading model: " + path, reason);
  logModelWarnings(path, *model);
  if (!merge) resetModels();
  // A merged model goes into the next free slot, numbered by the current count: with a main model
  // and one merged model, modelCount_ is 2, so the new one lands in slot 2 and the count becomes
  // 3.
  showModel(std::move(model), merge ? modelCount_ : 0);
  if (!merge) rememberMainModel(path);
  // This runs after rememberMainModel so the page gets the remembered name, which is empty for an
  // archive scratch copy.
  if (!merge) fillProblemsPage(modelView->model(0), mainModelName_);
  findModelSkin(merge ? modelCount_ : 0, path);
  modelCount_ = merge ? modelCount_ + 1 : 1;
  // The prefix marks the recent entry as a plain model rather than a character.
  recentFiles_.rememberModel(RECENT_MODEL_PREFIX + path);
  refreshRecentMenus();
}

// Slot 0 is left alone because openModel replaces it right after this call; only the merged slots
// and their skins are cleared.
void MainWindow::resetModels() {
  endCharacter();
  modelCount_ = 0;
  modelTotals_ = {};
  for (int slot = 1; slot < MODEL_SLOTS; ++slot) {
    modelView->setModel(slot, static_cast<const char*>(nullptr));
    modelView->loadTexture(nullptr, skin_texture_slot(slot));
  }
  animationChoice->clear();
  modelView->setFrameRange(0, 0);
}

void MainWindow::loadModelCommand(bool merge) {
  std::string path;
  if (!ui_open_file(this, dialogFolder("model"), MODEL_FILE_PATTERN, &path)) return;
  rememberFolder("model", path);
  openModel(path, merge);
}

void MainWindow::loadCharacterCommand() {
  std::string path;
  if (!ui_open_file(this, dialogFolder("model"), "*.mdx", &path)) return;
  rememberFolder("model", path);
  // Any model of a character's folder brings the whole character; a model
  // anywhere else opens alone.
  if (!loadCharacter(path, "")) openModel(path, false);
}

// Unlike resetModels, this also empties slot 0. updateModelInfo with no model sets the info text
// to "No Models.".
void MainWindow::unloadModels() {
  endCharacter();
  modelCount_ = 0;
  modelTotals_ = {};
  updateModelInfo(nullptr, 0);
  for (int slot = 0; slot < MODEL_SLOTS; ++slot) {
    modelView->setModel(slot, static_cast<const char*>(nullptr));
    modelView->loadTexture(nullptr, skin_texture_slot(slot));
  }
  animationChoice->clear();
  modelView->setFrameRange(0, 0);
  frameNameLabel->setText("");
  modelView->redraw();
}

// The recent entry records whether it is a character and which slot a plain model goes in. A plain
// model is loaded into that slot without clearing the other slots.
void MainWindow::openRecentModel(int i) {
  const std::string entry = recentFiles_.entry(i);
  if (entry.empty()) return;
  const recent_model_t chosen = recent_model_of(entry);
  const std::string& path = chosen.path;
  if (recent_file_gone(path)) return offerToDropRecent(i, path);
  std::string reason;
  if (chosen.character) {
    // A character is assembled again, from its folder or its archive.
    std::string archive, name;
    // An archive path is rebuilt from the archive. Otherwise the path is tried as a character
    // folder first, and if that fails it is loaded as a plain model into slot 0.
    const bool shown = character_split_archive_path(path, &archive, &name)
                           ? loadCharacter(name, archive)
                           : loadCharacter(path, "") || loadModel(path.c_str(), 0, &reason);
    if (!shown) return showError("Error reading model: " + path, reason);
  } else if (!loadModel(path.c_str(), chosen.slot, &reason)) {
    return showError("Error reading model: " + path, reason);
  }
  // An assembled character has already brought its entry to the top.
  if (recentFiles_.entry(0) != entry) recentFiles_.exchangeWithTop(i);
  refreshRecentMenus();
}

void MainWindow::offerToDropRecent(int i, const std::string& path) {
  if (!ui_ask_yes_no(this, "File not found: " + path + "\nRemove it from the recent list?", "Orvane")) return;
  recentFiles_.remove(i);
  refreshRecentMenus();
}

// The folder is remembered as soon as the dialog returns a name, even if there is no model to
// save.
void MainWindow::saveMd2() {
  std::string path;
  if (!ui_save_file(this, proposedSaveName(".md2"), "*.md2", &path)) return;
  rememberFolder("capture", path);
  // Case-sensitive on purpose: thug.MD2 becomes thug.MD2.md2.
  if (path.find(".md2") == std::string::npos) path += ".md2";
  const mdx_model_t* main = modelView->model(0);
  if (!main) return;
  std::string reason;
  // md2_write_model signals success only with 1; any other value is reported along with its
  // reason.
  if (md2_write_model(path.c_str(), main, &reason) != 1) return showError("Error saving model: " + path, reason);
  tellWritten(path);
}

void MainWindow::exitCommand() {
  // The animation stops first; the windows go when the loop has ended.
  app_set_idle_target(nullptr);
  app_quit(0);
}

// The picture becomes the skin of the given model slot, and the view switches to textured drawing
// whether or not the picture loaded.
void MainWindow::loadSkinCommand(int modelSlot) {
  std::string path;
  if (!ui_open_file(this, dialogFolder("skin"), picture_name_patterns(), &path)) return;
  rememberFolder("skin", path);
  // An unreadable picture is reported by the TGA reader itself.
  load_texture(modelView, path, skin_texture_slot(modelSlot));
  selectRenderMode(RENDER_TEXTURED);
  modelView->redraw();
}

void MainWindow::findModelSkinsToggled() {
  // Off by default: "Load Model..." then shows a model as it always has.
  const bool on = !findsModelSkins();
  preferences_.setBool(FIND_MODEL_SKINS, on);
  menuBar->setItemChecked(ID_FIND_MODEL_SKINS, on);
}

void MainWindow::loadPictureCommand(int textureSlot) {
  std::string path;
  if (!ui_open_file(this, dialogFolder("skin"), picture_name_patterns(), &path)) return;
  rememberFolder("skin", path);
  std::string reason;
  if (!showPicture(textureSlot, path, &reason)) showError("Error loading texture.", path + ": " + reason);
}

// The member-function pointer picks which colour of the view is set. Going from 0–1 to 0–255 and
// back is not exact: 0.5 opens as 127, and confirming unchanged stores 127/255, about 0.498.
void MainWindow::chooseColor(const float* colour, void (ModelView::*set)(float, float, float)) {
  // Truncated, not rounded: 0.999 starts the dialog at 254.
  int rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(colour[i] * 255.0f);
  if (!ui_choose_color(this, rgb)) return;
  (modelView->*set)(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
  modelView->redraw();
}

void MainWindow::centerModelCommand() {
  int first = 0, last = 0;
  // Centring and the presets frame the model over the frames in the playing range, not just the
  // frame on show.
  playingRange(&first, &last);
  modelView->centerModel(first, last);
  modelView->redraw();
}

void MainWindow::cameraPresetCommand(int preset) {
  int first = 0, last = 0;
  playingRange(&first, &last);
  modelView->showPreset(preset, first, last);
  modelView->redraw();
}

// Light normals are generated for slots 0 and 1 only.
void MainWindow::generateLightNormals() {
  for (int slot = 0; slot < 2; ++slot)
    if (mdx_model_t* m = modelView->model(slot)) mdx_generate_light_normals(m);
  modelView->redraw();
}

void MainWindow::openDemo() {
  const std::string folder = findDemo(sys_executable_folder());
  if (folder.empty())
    return showError("The demo is not installed.", "Looked for share/orvane/demo beside " + sys_executable_folder());
  // As the demo command opens it: the model in its skin, the archive in the
  // panel.
  const std::string model = folder + "/demo.mdx";
  openModel(model, false);
  // The equality check confirms openModel really replaced the main model; if reading failed, the
  // previous scene stays and gets no demo skin. Modifiers of 0 send the picture to the main
  // model's skin.
  if (modelView->model(0) && mainModelName_ == model) dropFile(folder + "/demo.tga", 0);
  openPakFile(folder + "/demo.pak");
}

void MainWindow::openHomepage() {
  const std::string url = manual_url();
  // With no manual found, an error box is shown and no browser is started.
  if (url.empty())
    return ui_message_box(this, "The manual is not installed (share/doc/orvane/manual.html).", "Orvane", ICON_ERROR);
  // Without a browser Qt says so only on standard error, which a desktop
  // user never sees.
  if (!sys_open_url(url))
    ui_message_box(this, "No web browser could be started. The manual is at\n" + url, "Orvane", ICON_ERROR);
}

void MainWindow::showAbout() { ui_message_box(this, about_text(), "About Orvane", ICON_INFO); }

// On failure, why holds the reason and nothing changes. On success, the background slot turns on
// the background box and flag; every other slot turns on the water ones.
bool MainWindow::showPicture(int textureSlot, const std::string& path, std::string* why) {
  if (!load_texture(modelView, path, textureSlot, why)) return false;
  const bool background = textureSlot == TEXTURE_BACKGROUND;
  (background ? backgroundCheck : waterCheck)->setTicked(true);
  modelView->setFlag(background ? VIEW_BACKGROUND : VIEW_WATER, true);
  selectRenderMode(RENDER_TEXTURED);
  modelView->redraw();
  return true;
}

void MainWindow::dropFile(const std::string& path, int modifiers) {
  // Files are dispatched by extension; a type not listed here is ignored. A dropped picture always
  // becomes the main model's skin.
  if (has_extension(path, ".mdx") || has_extension(path, ".md2")) {
    // As "Load Model..." or, with Ctrl held, "Merge Model...".
    openModel(path, (modifiers & MOD_CTRL) != 0);
  } else if (picture_file_name(path)) {
    load_texture(modelView, path, skin_texture_slot(0));
    selectRenderMode(RENDER_TEXTURED);
    modelView->redraw();
  } else if (has_extension(path, ".pak")) {
    openPakFile(path);
  }
}
