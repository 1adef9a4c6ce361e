// SPDX-License-Identifier: GPL-3.0-or-later
// "Export Model...": the models as shown (the main model with its merged
// ones, or the character on show), with their skins, the sub-objects shown
// and, when shown, the hit boxes, out to glTF with every frame and
// animation, or to OBJ at the frame on show. A long export shows a progress
// box whose Cancel leaves no file.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "export/export_files.h"
#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "orvane/main_window.h"
#include "platform/dialogs.h"
#include "view/model_view.h"

namespace {

// The progress box of an export, opened only once the export has run for
// `after` seconds, so that the many exports done sooner show none.
class LateProgress {
public:
  LateProgress(Widget* owner, std::string text, double after)
      : owner_(owner), text_(std::move(text)), after_(after), start_(std::chrono::steady_clock::now()) {}
  bool step(int done, int total) {
    if (!box_ && std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() >= after_)
      box_ = ui_open_progress(owner_, text_, total);
    if (!box_) return true;
    box_->setProgress(done);
    return !box_->cancelled();
  }

private:
  Widget* owner_;
  std::string text_;
  double after_;
  std::chrono::steady_clock::time_point start_;
  std::unique_ptr<ProgressBox> box_;
};

std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

std::string MainWindow::exportSlotName(int slot) const {
  if (shownCharacter_.active) {
    const character_t& c = shownCharacter_.found;
    const character_choice_t& choice = shownCharacter_.choice;
    for (int part = 0; part < CHARACTER_PARTS; ++part)
      if (character_part_slot(part) == slot && !c.parts[part].empty()) return stem(c.parts[part]);
    std::string item;
    if (slot == CHARACTER_WEAPON_SLOT) item = character_choice_model(c.weapons, choice.weapon);
    if (slot >= CHARACTER_EXTRA_SLOT) item = character_choice_model(c.extras, choice.extras[slot - CHARACTER_EXTRA_SLOT]);
    if (!item.empty()) return stem(item);
  }
  if (slot == 0 && !mainModelName_.empty()) return stem(mainModelName_);
  // As the "Skin" menu counts them.
  return slot == 0 ? "model" : "model " + std::to_string(slot + 1);
}

bool MainWindow::exportModel(const std::string& path, export_notes_t* notes, std::string* reason,
                             double progressAfter) {
  export_format_t format;
  if (!modelView->model(0) || !export_format_of(path, &format)) return false;
  export_scene_t scene;
  for (int slot = 0; slot < MODEL_SLOTS; ++slot)
    if (const mdx_model_t* m = modelView->model(slot))
      scene.models.push_back(
          {m, exportSlotName(slot), modelView->picture(skin_texture_slot(slot)), modelView->hiddenObjects[slot]});
  export_options_t options;
  options.step = !modelView->hasFlag(VIEW_INTERPOLATE);
  options.hitBoxes = modelView->hasFlag(VIEW_HITBOXES);
  options.frame = modelView->currentFrame;

  std::vector<export_file_t> files;
  bool made;
  if (format == export_format_t::obj) {
    made = obj_export(scene, options, export_stem(path), files, *notes, reason);
  } else {
    LateProgress progress(this, "Exporting " + path, progressAfter);
    made = gltf_export(scene, options, format, export_stem(path), files, *notes,
                       [&progress](int done, int total) { return progress.step(done, total); }, reason);
  }
  return made && export_write_files(path, files, reason);
}

void MainWindow::exportModelCommand() {
  if (!modelView->model(0)) return;
  std::string path;
  if (!ui_save_file(this, proposedSaveName(".glb"), EXPORT_FILE_PATTERN, &path)) return;
  rememberFolder("capture", path);
  export_format_t format;
  if (!export_format_of(path, &format)) path += ".glb";
  export_notes_t notes;
  std::string reason;
  // A cancel needs no message: nothing was written, as asked.
  if (!exportModel(path, &notes, &reason, EXPORT_PROGRESS_AFTER)) {
    if (!reason.empty()) showError("Error exporting model.", reason);
    return;
  }
  std::string said;
  for (const std::string& note : notes) said += (said.empty() ? "" : "\n") + note;
  if (!said.empty()) ui_notify(this, path + ":\n" + said);
}
