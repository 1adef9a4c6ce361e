// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a model file into a slot, and the "Model Info" page.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "model/md2_read.h"
#include "model/skin_lookup.h"
#include "orvane/error_log.h"
#include "orvane/main_window.h"
#include "orvane/skin_layout_page.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "view/model_view.h"

void MainWindow::logModelWarnings(const std::string& path, const mdx_model_t& model) {
  for (const std::string& warning : model.warnings)
    if (loggedWarnings_.insert(path + "\n" + warning).second) logError(path + ": " + warning);
}

bool MainWindow::loadModel(const char* path, int slot, std::string* reason) {
  if (!path || slot < 0 || slot >= MODEL_SLOTS) return false;
  mdx_model_ptr model = model_read_file(path, reason);
  if (!model) return false;
  logModelWarnings(path, *model);
  showModel(std::move(model), slot);
  if (slot == 0) rememberMainModel(path);
  // The skins are looked up around the file; a scratch copy has no name kept.
  if (slot == 0) fillProblemsPage(modelView->model(0), mainModelName_);
  findModelSkin(slot, path);
  watchShownFiles();
  return true;
}

bool MainWindow::findsModelSkins() const { return preferences_.getBool(FIND_MODEL_SKINS, false); }

void MainWindow::findModelSkin(int slot, const std::string& path) {
  // A character's parts wear the skins of the chosen set, found by the assembly.
  if (assemblingCharacter_ || !findsModelSkins()) return;
  const mdx_model_t* model = modelView->model(slot);
  if (!model || model->skins.empty()) return;
  const std::string found = skin_lookup(path, model->skins[0].data());
  if (found.empty()) return;
  // loadTexture lower-cases the text it is given; the found name stays.
  std::vector<char> name(found.begin(), found.end());
  name.push_back('\0');
  if (!modelView->loadTexture(name.data(), skin_texture_slot(slot))) return;
  selectRenderMode(RENDER_TEXTURED);
  modelView->redraw();
}

void MainWindow::rememberMainModel(const std::string& path) {
  // Scratch copies out of an archive have no name worth proposing.
  mainModelName_ = PakBrowser::isScratchCopy(path) ? "" : path;
}

std::string MainWindow::proposedSaveName(const std::string& extension) const {
  const std::string folder = startFolder("capture");
  if (mainModelName_.empty() || !modelView->model(0)) return dialogFolder("capture");
  std::filesystem::path p(mainModelName_);
  return ((folder.empty() ? p.parent_path() : std::filesystem::path(folder)) / (p.stem().string() + extension))
      .string();
}

void MainWindow::showModel(mdx_model_ptr read, int slot) {
  if (!read || slot < 0 || slot >= MODEL_SLOTS) return;
  // Another main model is no longer the character on show.
  if (slot == 0 && !assemblingCharacter_) endCharacter();
  mdx_model_t* model = modelView->setModel(slot, std::move(read));
  if (slot == 0) {
    // The old model's frame name means nothing for the new one.
    if (frameNameLabel) frameNameLabel->setText("");
    fillAnimationList(model, -1);
    updateModelInfo(model, 0);
    modelView->loadTexture(nullptr, skin_texture_slot(0));
    selectRenderMode(RENDER_WIREFRAME);
    modelView->centerModel();
  } else {
    updateModelInfo(model, slot);
    modelView->loadTexture(nullptr, skin_texture_slot(slot));
  }
  updateViewHint();
  modelView->redraw();
}

void MainWindow::showError(const std::string& message, const std::string& reason) {
  ui_message_box(this, reason.empty() ? message : message + "\n" + reason, "ERROR", ICON_ERROR);
}

void MainWindow::updateModelInfo(const mdx_model_t* model, int slot) {
  if (slot == 0) fillObjectsPage(model);
  if (slot == 0 && skinLayoutPage) skinLayoutPage->invalidate();
  if (slot == 0) fillProblemsPage(model);
  if (slot == 0 && model) {
    const mdx_header_t& h = model->header;
    modelTotals_ = {h.num_skins, h.num_verts, h.num_tris, h.num_glcmds, h.num_frames};
  } else if (slot == 0) {
    modelInfoText_ = "No Models.";
  } else if (model) {
    // The frames figure stays the main model's.
    const mdx_header_t& h = model->header;
    modelTotals_.skins += h.num_skins;
    modelTotals_.vertices += h.num_verts;
    modelTotals_.triangles += h.num_tris;
    modelTotals_.glcmds += h.num_glcmds;
  }
  if (model) {
    char text[256];
    std::snprintf(text, sizeof text, "Skins: %d\nVertices: %d\nTriangles: %d\nGlCommands: %d\nFrames: %d\n",
                  modelTotals_.skins, modelTotals_.vertices, modelTotals_.triangles, modelTotals_.glcmds,
                  modelTotals_.frames);
    modelInfoText_ = text;
  }
  if (infoLabel) infoLabel->setText(modelInfoText_);
}
