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
    w -= PAK_COLUMN_WIDTH;
    pakBrowser->move(w, 0, PAK_COLUMN_WIDTH, h);
  }
  // The view's width is always even.
  if (w % 2 != 0) ++w;
  w = std::max(w, 0);
  // Under the view, the progress bar and the tab control; the tab control
  // ends at the client area's bottom, so its pages are seen whole.
  if (modelView) modelView->move(0, 0, w, std::max(h - TABS_HEIGHT, 0));
  if (progressBar) progressBar->move(0, h - TABS_HEIGHT, std::max(w - 1, 0), 15);
  if (tabs) tabs->move(0, h - TAB_CONTROL_HEIGHT, w, TAB_CONTROL_HEIGHT);
}

int MainWindow::handleEvent(const Event& event) {
  if (event.type == EV_SIZE)
    layout(event.width, event.height);
  else if (event.type == EV_ACTION)
    command(event.id, event.sender);
  else if (event.type == EV_DROP)
    dropFile(event.text, event.modifiers);
  // Whatever the event did, the watched files follow what is on show.
  if (event.type == EV_ACTION || event.type == EV_DROP) watchShownFiles();
  return 1;
}
