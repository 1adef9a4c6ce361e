// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_dialogs.h"

// Captures the Dialogs installed before this one as toolkit_, then installs itself. toolkit_ is
// used only for progress boxes, when toolkitProgress is set.
ScriptedDialogs::ScriptedDialogs() : toolkit_(ui_dialogs()) { ui_set_dialogs(this); }

ScriptedDialogs::~ScriptedDialogs() {
  // Resets the installed dialogs only if this instance is still the one installed, so another
  // instance installed later stays in place.
  if (&ui_dialogs() == this) ui_set_dialogs(nullptr);
}

// The answer queues and toolkitProgress are left as they are.
void ScriptedDialogs::clearRecords() {
  boxes.clear();
  questions.clear();
  notes.clear();
  files.clear();
  colors.clear();
  popups.clear();
  compressors.clear();
  clipExports.clear();
  progresses.clear();
  unanswered = 0;
}

void ScriptedDialogs::messageBox(Widget* owner, const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
  boxes.push_back({owner, text, caption, icon});
}

bool ScriptedDialogs::askYesNo(Widget* owner, const std::string& text, const std::string& caption) {
  // Like every request below, the question is recorded before an answer is taken. An empty queue
  // returns the cancelled result and counts as unanswered. ICON_INFO is recorded because askYesNo
  // takes no icon.
  questions.push_back({owner, text, caption, ICON_INFO});
  if (yesNoAnswers.empty()) {
    ++unanswered;
    return false;
  }
  const bool yes = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return yes;
}

bool ScriptedDialogs::file(Widget* owner, bool save, const std::string& folder, const std::string& pattern,
                           std::string* path) {
  // Serves both openFile and saveFile, told apart by the recorded save flag. A queued nullopt
  // cancels without counting as unanswered, and `path` is written only when it is non-null.
  files.push_back({owner, save, folder, pattern});
  if (fileAnswers.empty()) {
    ++unanswered;
    return false;
  }
  std::optional<std::string> answer = fileAnswers.front();
  fileAnswers.pop_front();
  if (!answer) return false;
  if (path) *path = *answer;
  return true;
}

bool ScriptedDialogs::openFile(Widget* owner, const std::string& folder, const std::string& pattern,
                               std::string* path) {
  return file(owner, false, folder, pattern, path);
}

bool ScriptedDialogs::saveFile(Widget* owner, const std::string& folder, const std::string& pattern,
                               std::string* path) {
  return file(owner, true, folder, pattern, path);
}

bool ScriptedDialogs::chooseColor(Widget* owner, int rgb[3]) {
  // The starting colour is recorded before an answer overwrites rgb. On cancel, rgb keeps the
  // caller's values.
  colors.push_back({owner, {rgb[0], rgb[1], rgb[2]}});
  if (colorAnswers.empty()) {
    ++unanswered;
    return false;
  }
  std::optional<std::array<int, 3>> answer = colorAnswers.front();
  colorAnswers.pop_front();
  if (!answer) return false;
  for (int i = 0; i < 3; ++i) rgb[i] = (*answer)[i];
  return true;
}

int ScriptedDialogs::popupMenu(Menu& menu, Widget* window, int x, int y) {
  // Items are copied as the menu stands at this call, with their enabled states.
  popups.push_back({window, x, y, menu.items()});
  if (popupAnswers.empty()) {
    ++unanswered;
    return 0;
  }
  int id = popupAnswers.front();
  popupAnswers.pop_front();
  // Nobody can choose a greyed item: that click dismisses the menu.
  MenuItem item;
  // An id the menu does not hold also gives 0, like a greyed item.
  if (!menu.findItem(id, &item) || !item.enabled) return 0;
  return id;
}

bool ScriptedDialogs::chooseCompressor(Widget* owner, const std::vector<avi_compressor_t>& offered,
                                       compressor_choice_t* choice) {
  // `choice` is dereferenced to record the starting choice, so it must be non-null.
  CompressorRequest request{owner, {}, *choice};
  for (const auto& c : offered) request.offered.push_back(c.id);
  compressors.push_back(request);
  if (compressorAnswers.empty()) {
    ++unanswered;
    return false;
  }
  std::optional<compressor_choice_t> answer = compressorAnswers.front();
  compressorAnswers.pop_front();
  if (!answer) return false;
  // An answer counts only if its id is among those offered; otherwise the call returns false and
  // `choice` is unchanged. For a compressor without a quality setting, quality becomes -1:
  // answerCompressor("x", 80) for such a compressor yields quality -1.
  for (const auto& c : offered)
    if (c.id == answer->id) {
      *choice = *answer;
      if (!c.has_quality) choice->quality = -1;
      return true;
    }
  return false;
}

bool ScriptedDialogs::chooseClipExport(Widget* owner, const std::vector<std::string>& animations, int frames,
                                       clip_export_choice_t* choice) {
  // As with compressors, `choice` must be non-null; an answer replaces it whole.
  clipExports.push_back({owner, animations, frames, *choice});
  if (clipExportAnswers.empty()) {
    ++unanswered;
    return false;
  }
  std::optional<clip_export_choice_t> answer = clipExportAnswers.front();
  clipExportAnswers.pop_front();
  if (!answer) return false;
  *choice = *answer;
  return true;
}

namespace {
// Records each step into the request (kept by index: the vector may grow);
// a toolkit box, when given, is shown too and its Cancel button decides.
class ScriptedProgress : public ProgressBox {
public:
  // all_ refers to the progresses vector of the ScriptedDialogs that opened this box, so the box
  // must not outlive that object.
  ScriptedProgress(std::vector<ScriptedDialogs::ProgressRequest>& all, size_t index, int cancelAt,
                   std::unique_ptr<ProgressBox> toolkit)
      : all_(all), index_(index), cancelAt_(cancelAt), toolkit_(std::move(toolkit)) {}
  void setProgress(int done) override {
    all_[index_].steps.push_back(done);
    if (toolkit_) toolkit_->setProgress(done);
  }
  // With a toolkit box, only its Cancel button counts and cancelAt_ is ignored. Otherwise the box
  // reports cancelled once the latest step reaches cancelAt_: with cancelProgressAt(3), steps 1
  // and 2 go on and step 3 cancels. Before any step it is never cancelled.
  bool cancelled() override {
    if (toolkit_) return toolkit_->cancelled();
    const auto& steps = all_[index_].steps;
    return cancelAt_ >= 0 && !steps.empty() && steps.back() >= cancelAt_;
  }

private:
  std::vector<ScriptedDialogs::ProgressRequest>& all_;
  size_t index_;
  int cancelAt_;
  std::unique_ptr<ProgressBox> toolkit_;
};
}  // namespace

std::unique_ptr<ProgressBox> ScriptedDialogs::openProgress(Widget* owner, const std::string& text, int total) {
  progresses.push_back({owner, text, total, {}});
  // Each box consumes one entry of progressCancels; with none left, cancelAt stays -1 and the box
  // is never cancelled.
  int cancelAt = -1;
  if (!progressCancels.empty()) {
    cancelAt = progressCancels.front();
    progressCancels.pop_front();
  }
  std::unique_ptr<ProgressBox> toolkit;
  if (toolkitProgress) toolkit = toolkit_.openProgress(owner, text, total);
  // progresses.size() - 1 is the index of the request pushed above.
  return std::make_unique<ScriptedProgress>(progresses, progresses.size() - 1, cancelAt, std::move(toolkit));
}
