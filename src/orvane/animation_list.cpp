// SPDX-License-Identifier: GPL-3.0-or-later
// The animation list, the render-mode choice and animation ranges.
#include <algorithm>

#include "model/mdx_anim.h"
#include "orvane/main_window.h"
#include "platform/controls.h"
#include "view/model_view.h"

// The list's entry 0 is "<All Animations>", so animation `selection` sits at entry selection + 1,
// and a selection of -1 stands for every frame of the model.
void MainWindow::fillAnimationList(const mdx_model_t* model, int selection) {
  animationChoice->clear();
  if (!model) {
    // With no model, the slider is narrowed to (0, 0) so it offers no frame to scrub to.
    if (frameSlider) frameSlider->setRange(0, 0);
    return;
  }
  animationChoice->add("<All Animations>");
  int count = mdx_anim_count(model);
  for (int i = 0; i < count; ++i) animationChoice->add(mdx_anim_name(model, i));
  int first = 0, last = 0;
  mdx_anim_range(model, selection, &first, &last);
  if (selection == -1) {
    first = 0;
    // A model with no frames gets last = -1 here, one below first.
    last = static_cast<int>(model->frames.size()) - 1;
  }
  modelView->setFrameRange(first, last);
  animationChoice->select(selection + 1);
  if (frameSlider) {
    // std::max keeps the slider's range from turning over when last < first: the range (0, -1) of
    // a frameless model becomes (0, 0).
    frameSlider->setRange(first, std::max(first, last));
    frameSlider->setPosition(modelView->currentFrame);
  }
}

void MainWindow::selectRenderMode(int mode) {
  if (mode < RENDER_WIREFRAME || mode > RENDER_TEXTURED) return;
  renderModeChoice->select(mode);
  modelView->setRenderMode(mode);
}

void animationRange(const mdx_model_t* model, int index, int* first, int* last) {
  // With no model, *first and *last keep what the caller put there, so callers set their defaults
  // first.
  if (model) mdx_anim_range(model, index, first, last);
}
