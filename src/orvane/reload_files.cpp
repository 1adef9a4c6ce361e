// SPDX-License-Identifier: GPL-3.0-or-later
// "Reload When Changed": the files on show are watched, and one that changes
// on disk is read again and shown in place, the rest of the scene as it was.
// A file that cannot be read keeps what was shown and says why on the
// progress line and in the error log, never in a box: the next save may
// well be whole again.
#include <algorithm>
#include <cctype>

#include "image/picture.h"
#include "io/error_text.h"
#include "model/mdx_anim.h"
#include "model/md2_read.h"
#include "orvane/error_log.h"
#include "orvane/main_window.h"
#include "platform/controls.h"
#include "platform/file_watcher.h"
#include "platform/menu.h"
#include "view/model_view.h"

bool MainWindow::reloadsWhenChanged() const { return preferences_.getBool(RELOAD_WHEN_CHANGED, true); }

void MainWindow::startWatching() {
  fileWatcher_ = std::make_unique<FileWatcher>();
  fileWatcher_->onChanged = [this](const std::string& path) { fileChanged(path); };
  menuBar->setItemChecked(ID_RELOAD_WHEN_CHANGED, reloadsWhenChanged());
}

std::vector<std::string> MainWindow::shownFiles() const {
  std::vector<std::string> files;
  // Scratch copies out of an archive never change; the archive is watched.
  auto add = [&files](const std::string& path) {
    if (!path.empty() && !PakBrowser::isScratchCopy(path)) files.push_back(path);
  };
  for (int slot = 0; slot < MODEL_SLOTS; ++slot)
    if (const mdx_model_t* m = modelView->model(slot)) add(m->file);
  for (int slot = 1; slot <= TEXTURE_SLOTS; ++slot) add(modelView->textureFile(slot));
  if (pakBrowser) add(pakBrowser->pakPath);
  return files;
}

void MainWindow::watchShownFiles() {
  if (!fileWatcher_) return;
  fileWatcher_->watchOnly(reloadsWhenChanged() ? shownFiles() : std::vector<std::string>{});
}

void MainWindow::reloadWhenChangedToggled() {
  const bool on = !reloadsWhenChanged();
  preferences_.setBool(RELOAD_WHEN_CHANGED, on);
  menuBar->setItemChecked(ID_RELOAD_WHEN_CHANGED, on);
  watchShownFiles();
}

void MainWindow::fileChanged(const std::string& path) {
  // One file may be on show in several places: a skin on two models, the
  // same picture as background and water.
  std::string why;
  bool ok = true;
  for (int slot = 0; slot < MODEL_SLOTS && ok; ++slot)
    if (const mdx_model_t* m = modelView->model(slot); m && m->file == path) ok = reloadModel(slot, &why);
  for (int slot = 1; slot <= TEXTURE_SLOTS && ok; ++slot)
    if (modelView->textureFile(slot) == path) ok = reloadPicture(slot, path, &why);
  if (ok && pakBrowser && pakBrowser->pakPath == path) ok = pakBrowser->reloadArchive(&why);
  if (ok) {
    progressBar->setMessage("");
  } else {
    const std::string line = "Not reloaded: " + (why.rfind(path, 0) == 0 ? why : path_error_text(path, why));
    progressBar->setMessage(line);
    logError(line);
  }
  modelView->redraw();
  watchShownFiles();
}

bool MainWindow::reloadModel(int slot, std::string* why) {
  const std::string path = modelView->model(slot)->file;
  mdx_model_ptr read = model_read_file(path.c_str(), why);
  if (!read) return false;
  logModelWarnings(path, *read);

  // What the person chose about the model on show outlives it: hidden
  // sub-objects, and for the main model the animation and the frames.
  const unsigned hidden = modelView->hiddenObjects[slot];
  const int animation = animationChoice->selectedIndex() - 1;
  ModelView& v = *modelView;
  const int start = v.startFrame, end = v.endFrame, current = v.currentFrame, next = v.nextFrame;
  const float fraction = v.frameFraction;

  mdx_model_t* model = modelView->setModel(slot, std::move(read));
  for (int o = 0; o < mdx_object_count(model); ++o) modelView->setObjectHidden(slot, o, (hidden >> o) & 1u);
  if (slot == 0) {
    fillAnimationList(model, animation < mdx_anim_count(model) ? animation : -1);
    const int last = std::max(static_cast<int>(model->frames.size()) - 1, 0);
    auto clamp = [last](int f) { return std::clamp(f, 0, last); };
    v.setFrameState(clamp(start), clamp(end), clamp(current), clamp(next), fraction);
    pause_snapshot_t& p = pauseSnapshot_;
    p = {clamp(p.startFrame), clamp(p.endFrame), clamp(p.currentFrame), clamp(p.nextFrame), p.frameFraction,
         p.animation};
    showFrameControls();
  }
  // Every slot's figures again, in order, as the "Model Info" page adds them.
  refreshCharacterInfo();
  return true;
}

bool MainWindow::reloadPicture(int slot, const std::string& path, std::string* why) {
  // The kind is told by the name as loadTexture tells it.
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  image_ptr picture = picture_read_file(path, picture_kind_in_name(lower), why);
  return picture && modelView->setTexture(slot, std::move(picture), path, why);
}
