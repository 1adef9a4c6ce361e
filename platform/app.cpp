// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app.h"

#include <QApplication>
#include <QTimer>
#include <memory>

#include "platform/event.h"
#include "platform/gl_window.h"
#include "platform/widget.h"

namespace {
std::unique_ptr<QApplication> g_app;
int g_status = 0;
// A quit asked for before the message loop runs (from a start-up message
// box's own loop): the toolkit forgets it once its loop starts, so keep it.
bool g_quit_pending = false;
int g_modal_depth = 0;
}  // namespace

bool app_init(int& argc, char** argv) {
  QCoreApplication::setApplicationName("orvane");
  QCoreApplication::setOrganizationName("orvane");
  // Wayland compositors match the window to orvane.desktop by this name.
  QGuiApplication::setDesktopFileName("orvane");
  gl_set_default_surface_format();
  if (!QApplication::instance()) g_app = std::make_unique<QApplication>(argc, argv);
  return QApplication::instance() != nullptr;
}

int app_run() {
  // A zero-interval timer fires whenever the event queue is empty: the idle loop.
  QTimer idle;
  QObject::connect(&idle, &QTimer::timeout, [] {
    Widget* target = app_idle_target();
    if (target && !app_in_modal()) {
      Event e;
      e.type = EV_IDLE;
      target->handleEvent(e);
    }
  });
  idle.start(0);
  int rc = 0;
  if (!g_quit_pending) rc = QApplication::exec();
  g_quit_pending = false;
  idle.stop();
  // The toolkit owns the windows: the newest go first, the main window last.
  widget_destroy_all();
  return rc ? rc : g_status;
}

void app_shutdown() { g_app.reset(); }
void app_process_events() {
  if (QApplication::instance()) QApplication::processEvents();
}

void app_quit(int status) {
  g_status = status;
  g_quit_pending = true;
  QCoreApplication::exit(status);
}

void app_enter_modal() { ++g_modal_depth; }
void app_leave_modal() {
  if (g_modal_depth > 0) --g_modal_depth;
}
bool app_in_modal() {
  // Qt's own modal dialogs run a nested loop of their own.
  return g_modal_depth > 0 || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}
