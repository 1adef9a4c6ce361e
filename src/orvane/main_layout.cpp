// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the main window and the routing of its events.
#include <algorithm>

#include "orvane/main_window.h"
#include "orvane/pak_browser.h"
#include "platform/controls.h"
#include "platform/tab_control.h"
#include "view/model_view.h"

namespace {
// The lower part of the band of TABS_HEIGHT under the view.
const int TAB_CONTROL_HEIGHT = 104;
}  // namespace

void MainWindow::redraw() { sendSize(); }

void MainWindow::layout(int width, int height) {
  int w = width, h = height;
  if (pakBrowser && pakBrowser->isVisible()) {
    w -= pakColumnWidth_;
    pakBrowser->move(w, 0, pakColumnWidth_, h);
    w -= PAK_SPLITTER_WIDTH;
    if (pakSplitter) pakSplitter->move(w, 0, PAK_SPLITTER_WIDTH, h);
  }
  // The view's width is always even.
  if (w % 2 != 0) ++w;
  w = std::max(w, 0);
  // Under the view, the progress bar and the tab control; the tab control
  // ends at the client area's bottom, so its pages are seen whole.
  if (modelView) modelView->move(0, 0, w, std::max(h - TABS_HEIGHT, 0));
  if (progressBar) progressBar->move(0, h - TABS_HEIGHT, std::max(w - 1, 0), 15);
  if (statusLine) statusLine->move(4, h - TABS_HEIGHT, std::max(w - 8, 0), 15);
  if (tabs) tabs->move(0, h - TAB_CONTROL_HEIGHT, w, TAB_CONTROL_HEIGHT);
  layoutPages(w);
  if (viewHint && modelView) {
    // One line across the middle of the view, two when it is narrow.
    const int viewHeight = std::max(h - TABS_HEIGHT, 0);
    const int hintHeight = w < 500 ? 36 : 22;
    viewHint->move(8, std::max((viewHeight - hintHeight) / 2, 0), std::max(w - 16, 0), hintHeight);
  }
}

void MainWindow::layoutPages(int width) {
  // The pages fill the tab control less its frame; each slider runs from
  // where it starts to the page's right edge, never shorter than at first.
  const int right = width - 12;
  const auto stretch = [right](Widget* c, int minimum) {
    if (c) c->move(c->x(), c->y(), std::max(right - c->x(), minimum), c->height());
  };
  stretch(brightnessSlider, 100);
  stretch(frameNameLabel, 160);
  stretch(speedSlider, 120);
  stretch(frameSlider, 120);
}

void MainWindow::updateViewHint() {
  if (!viewHint || !modelView) return;
  bool any = false;
  for (int slot = 0; slot < MODEL_SLOTS; ++slot) any = any || modelView->model(slot);
  if (any) viewHint->hide();
  else viewHint->show();
}

int MainWindow::handleEvent(const Event& event) {
  if (event.type == EV_SIZE)
    layout(event.width, event.height);
  else if (event.type == EV_ACTION)
    command(event.id, event.sender);
  else if (event.type == EV_DROP)
    dropFile(event.text, event.modifiers);
  updateViewHint();
  // Whatever the event did, the watched files follow what is on show.
  if (event.type == EV_ACTION || event.type == EV_DROP) watchShownFiles();
  return 1;
}
