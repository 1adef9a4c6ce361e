// SPDX-License-Identifier: GPL-3.0-or-later
// The view in the window, apart from the offscreen one: this constructor
// brings the on-screen GL window, and with it Qt.
#include "platform/app.h"
#include "view/model_view.h"

ModelView::ModelView(Widget* parent) : GlWindow(parent) {
  init();
  // Only the window's view drives the animation; offscreen views are stepped
  // by their callers.
  app_set_idle_target(this);
}
