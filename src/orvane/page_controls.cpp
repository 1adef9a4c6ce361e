// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the "View" and "Animation" pages, and the playback keys.
#include <climits>
#include <cstdlib>
#include <string>

#include "orvane/main_window.h"
#include "platform/controls.h"
#include "view/model_view.h"

namespace {
const int TEXTURE_LIMITS[] = {512, 256, 128};

// The control that sent the event, or the one with that id when the event
// names none.
template <class T>
T* control(MainWindow* w, Widget* sender, int id) {
  if (auto* c = dynamic_cast<T*>(sender)) return c;
  return dynamic_cast<T*>(w->findById(id));
}

// The box that sent the event (or the one with its id), else `member`.
bool ticked(MainWindow* w, Widget* sender, int id, CheckBox* member) {
  CheckBox* box = control<CheckBox>(w, sender, id);
  if (!box) box = member;
  return box && box->isTicked();
}

// Leading blanks and a sign are allowed; text that is no number gives 0.
int frame_number(const std::string& text) {
  long n = std::strtol(text.c_str(), nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

// Shows the view's current frame beside the frame controls: in the box, on
// the scrubber, and its name in the label (after its number while playing or
// scrubbing).
void show_frame(MainWindow* w, bool withNumber = false) {
  ModelView* view = w->modelView;
  const int frame = view->currentFrame;
  w->frameEdit->setText(std::to_string(frame));
  std::string name;
  const mdx_model_t* model = view->model(0);
  if (model && frame >= 0 && frame < static_cast<int>(model->frames.size())) name = model->frames[frame].name;
  if (withNumber && model) name = std::to_string(frame) + ": " + name;
  if (w->frameNameLabel) w->frameNameLabel->setText(name);
  if (w->frameSlider) w->frameSlider->setPosition(frame);
}

void step_to(MainWindow* w, int frame) {
  // The view clamps the frame into the main model's frames.
  w->modelView->setFrameRange(frame, frame);
  show_frame(w);
  w->modelView->redraw();
}

}  // namespace

void MainWindow::renderModeChosen(Widget* sender) {
  if (auto* list = control<ChoiceList>(this, sender, ID_RENDER_MODE)) selectRenderMode(list->selectedIndex());
  modelView->redraw();
}

void MainWindow::flagToggled(int flag, int id, Widget* sender, CheckBox* box) {
  modelView->setFlag(flag, ticked(this, sender, id, box));
  modelView->redraw();
}

void MainWindow::brightnessChanged(Widget* sender) {
  // Takes effect on skins loaded afterwards, as the tooltip says.
  if (auto* slider = control<Slider>(this, sender, ID_BRIGHTNESS)) modelView->setBrightness(slider->position());
}

void MainWindow::textureLimitChosen(Widget* sender) {
  // Loaded textures keep their size; the next load uses the new limit.
  auto* list = control<ChoiceList>(this, sender, ID_TEXTURE_LIMIT);
  const int index = list ? list->selectedIndex() : -1;
  if (index >= 0 && index < 3) modelView->setTextureSizeLimit(TEXTURE_LIMITS[index]);
}

void MainWindow::animationChosen() {
  const int index = animationChoice->selectedIndex();
  if (index < 0) return;
  fillAnimationList(modelView->model(0), index - 1);
  if (modelView->hasFlag(VIEW_PAUSED)) {
    // The paused view shows the chosen animation's first frame.
    const int f = modelView->currentFrame;
    modelView->setFrameRange(f, f);
    show_frame(this);
  }
  modelView->redraw();
}

void MainWindow::interpolateToggled(Widget* sender) {
  modelView->setFlag(VIEW_INTERPOLATE, ticked(this, sender, ID_INTERPOLATE, nullptr));
}

void MainWindow::speedChanged(Widget* sender) {
  if (auto* slider = control<Slider>(this, sender, ID_SPEED)) modelView->setFrameTime(static_cast<float>(slider->position()));
}

void MainWindow::pauseOrPlay() {
  const bool pause = !modelView->hasFlag(VIEW_PAUSED);
  modelView->setFlag(VIEW_PAUSED, pause);
  for (Widget* c : {static_cast<Widget*>(prevFrameButton), static_cast<Widget*>(frameEdit),
                    static_cast<Widget*>(nextFrameButton), static_cast<Widget*>(setFrameButton)})
    c->enable(pause);
  if (pause) {
    pauseSnapshot_ = {modelView->startFrame, modelView->endFrame, modelView->currentFrame,
                      modelView->nextFrame, modelView->frameFraction, animationChoice->selectedIndex()};
    show_frame(this);
    pauseButton->setText("Play");
    return;
  }
  // Back to where the pause began, not to the stepped frame.
  modelView->setFrameState(pauseSnapshot_.startFrame, pauseSnapshot_.endFrame, pauseSnapshot_.currentFrame,
                           pauseSnapshot_.nextFrame, pauseSnapshot_.frameFraction);
  pauseButton->setText("Pause");
  show_frame(this, true);
  const int index = animationChoice->selectedIndex();
  if (index != -1 && index != pauseSnapshot_.animation) fillAnimationList(modelView->model(0), index - 1);
}

void MainWindow::showFrameControls() { show_frame(this, !modelView->hasFlag(VIEW_PAUSED)); }

void MainWindow::showPlayingFrame() {
  if (!modelView->hasFlag(VIEW_PAUSED)) show_frame(this, true);
}

void MainWindow::setFrameCommand() { step_to(this, frame_number(frameEdit->text())); }

void MainWindow::stepFrame(int delta) { step_to(this, modelView->currentFrame + delta); }

void MainWindow::frameScrubbed(Widget* sender) {
  auto* slider = control<Slider>(this, sender, ID_FRAME_SLIDER);
  if (!slider) return;
  // Read before pausing: the pause puts the playing frame on the slider.
  const int frame = slider->position();
  if (!modelView->hasFlag(VIEW_PAUSED)) pauseOrPlay();
  modelView->setFrameRange(frame, frame);
  show_frame(this, true);
  modelView->redraw();
}

void MainWindow::playingRange(int* first, int* last) const {
  *first = modelView->startFrame;
  *last = modelView->endFrame;
  if (!modelView->hasFlag(VIEW_PAUSED)) return;
  const mdx_model_t* model = modelView->model(0);
  const int selected = animationChoice->selectedIndex();
  if (!model) return;
  if (selected <= 0) {
    *first = 0;
    *last = static_cast<int>(model->frames.size()) - 1;
  } else {
    animationRange(model, selected - 1, first, last);
  }
}

void MainWindow::stepKey(int delta) {
  if (modelView->hasFlag(VIEW_PAUSED)) stepFrame(delta);
}

void MainWindow::jumpKey(bool toLast) {
  int first = 0, last = 0;
  playingRange(&first, &last);
  const int f = toLast ? last : first;
  if (modelView->hasFlag(VIEW_PAUSED)) {
    step_to(this, f);
    return;
  }
  // Keep playing the same range from its new place.
  const int next = f + 1 > last ? first : f + 1;
  modelView->setFrameState(first, last, f, next, 0);
  modelView->redraw();
}
