// The controls of the "View" and "Animation" pages, and the playback keys.
#include <climits>
#include <cstdlib>
#include <string>

#include "orvane/main_window.h"
#include "platform/controls.h"
#include "view/model_view.h"

namespace {
// The playback state "Pause" saves and "Play" puts back.
struct pause_snapshot_t {
  int startFrame, endFrame, currentFrame, nextFrame;
  float frameFraction;
  int animation;  // selected entry of the animation list, -1 for none
};
pause_snapshot_t pauseSnapshot = {};

const int TEXTURE_LIMITS[] = {512, 256, 128};

// The control that sent the event, or the one with that id when the event
// names none.
template <class T>
T* control(MainWindow* w, Widget* sender, int id) {
  if (auto* c = dynamic_cast<T*>(sender)) return c;
  return dynamic_cast<T*>(w->findById(id));
}

// Leading blanks and a sign are allowed; text that is no number gives 0.
int frame_number(const std::string& text) {
  long n = std::strtol(text.c_str(), nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

// Shows the view's current frame (and its name) beside the frame controls.
void show_frame(MainWindow* w) {
  ModelView* view = w->modelView;
  w->frameEdit->setText(std::to_string(view->currentFrame));
  std::string name;
  const mdx_model_t* model = view->model(0);
  if (model && view->currentFrame >= 0 && view->currentFrame < static_cast<int>(model->frames.size()))
    name = model->frames[view->currentFrame].name;
  if (w->frameNameLabel) w->frameNameLabel->setText(name);
}

void step_to(MainWindow* w, int frame) {
  // The view clamps the frame into the main model's frames.
  w->modelView->setFrameRange(frame, frame);
  show_frame(w);
  w->modelView->redraw();
}

// First and last frame of what plays: while paused, of the chosen animation.
void playing_range(MainWindow* w, int* first, int* last) {
  ModelView* view = w->modelView;
  *first = view->startFrame;
  *last = view->endFrame;
  if (!view->hasFlag(VIEW_PAUSED)) return;
  const mdx_model_t* model = view->model(0);
  int selected = w->animationChoice->selectedIndex();
  if (!model) return;
  if (selected <= 0) {
    *first = 0;
    *last = static_cast<int>(model->frames.size()) - 1;
  } else {
    animationRange(model, selected - 1, first, last);
  }
}
}  // namespace

void MainWindow::controlEvent(int id, Widget* sender) {
  auto ticked = [&](CheckBox* member) {
    CheckBox* box = control<CheckBox>(this, sender, id);
    if (!box) box = member;
    return box && box->isTicked();
  };
  switch (id) {
    case ID_RENDER_MODE:
      if (auto* list = control<ChoiceList>(this, sender, id)) selectRenderMode(list->selectedIndex());
      modelView->redraw();
      return;
    case ID_WATER:
      modelView->setFlag(VIEW_WATER, ticked(waterCheck));
      modelView->redraw();
      return;
    case ID_LIGHT:
      modelView->setFlag(VIEW_LIGHT, ticked(lightCheck));
      modelView->redraw();
      return;
    case ID_BRIGHTNESS:
      // Takes effect on skins loaded afterwards, as the tooltip says.
      if (auto* slider = control<Slider>(this, sender, id)) modelView->setBrightness(slider->position());
      return;
    case ID_SHININESS:
      modelView->setFlag(VIEW_SHININESS, ticked(nullptr));
      modelView->redraw();
      return;
    case ID_BACKGROUND:
      modelView->setFlag(VIEW_BACKGROUND, ticked(backgroundCheck));
      modelView->redraw();
      return;
    case ID_TEXTURE_LIMIT: {
      // Loaded textures keep their size; the next load uses the new limit.
      auto* list = control<ChoiceList>(this, sender, id);
      int index = list ? list->selectedIndex() : -1;
      if (index >= 0 && index < 3) modelView->setTextureSizeLimit(TEXTURE_LIMITS[index]);
      return;
    }
    case ID_ANIMATION: {
      int index = animationChoice->selectedIndex();
      if (index < 0) return;
      fillAnimationList(modelView->model(0), index - 1);
      if (modelView->hasFlag(VIEW_PAUSED)) {
        // The paused view shows the chosen animation's first frame.
        int f = modelView->currentFrame;
        modelView->setFrameRange(f, f);
        show_frame(this);
      }
      modelView->redraw();
      return;
    }
    case ID_INTERPOLATE:
      modelView->setFlag(VIEW_INTERPOLATE, ticked(nullptr));
      return;
    case ID_SPEED:
      if (auto* slider = control<Slider>(this, sender, id)) modelView->setFrameTime(static_cast<float>(slider->position()));
      return;
    case ID_PAUSE: {
      bool pause = !modelView->hasFlag(VIEW_PAUSED);
      modelView->setFlag(VIEW_PAUSED, pause);
      for (Widget* c : {static_cast<Widget*>(prevFrameButton), static_cast<Widget*>(frameEdit),
                        static_cast<Widget*>(nextFrameButton), static_cast<Widget*>(setFrameButton)})
        c->enable(pause);
      if (pause) {
        pauseSnapshot = {modelView->startFrame, modelView->endFrame, modelView->currentFrame,
                         modelView->nextFrame, modelView->frameFraction, animationChoice->selectedIndex()};
        show_frame(this);
        pauseButton->setText("Play");
      } else {
        // Back to where the pause began, not to the stepped frame.
        modelView->setFrameState(pauseSnapshot.startFrame, pauseSnapshot.endFrame, pauseSnapshot.currentFrame,
                                 pauseSnapshot.nextFrame, pauseSnapshot.frameFraction);
        pauseButton->setText("Pause");
        if (frameNameLabel) frameNameLabel->setText("");
        int index = animationChoice->selectedIndex();
        if (index != -1 && index != pauseSnapshot.animation) fillAnimationList(modelView->model(0), index - 1);
      }
      return;
    }
    case ID_SET_FRAME:
      step_to(this, frame_number(frameEdit->text()));
      return;
    case ID_NEXT_FRAME:
      step_to(this, modelView->currentFrame + 1);
      return;
    case ID_PREV_FRAME:
      step_to(this, modelView->currentFrame - 1);
      return;

    case ID_KEY_PAUSE:
      controlEvent(ID_PAUSE, pauseButton);
      return;
    case ID_KEY_PREV:
    case ID_KEY_NEXT:
      if (modelView->hasFlag(VIEW_PAUSED)) controlEvent(id == ID_KEY_PREV ? ID_PREV_FRAME : ID_NEXT_FRAME, nullptr);
      return;
    case ID_KEY_FIRST:
    case ID_KEY_LAST: {
      int first = 0, last = 0;
      playing_range(this, &first, &last);
      int f = id == ID_KEY_FIRST ? first : last;
      if (modelView->hasFlag(VIEW_PAUSED)) {
        step_to(this, f);
      } else {
        // Keep playing the same range from its new place.
        int next = f + 1 > last ? first : f + 1;
        modelView->setFrameState(first, last, f, next, 0);
        modelView->redraw();
      }
      return;
    }
    default:
      return;
  }
}
