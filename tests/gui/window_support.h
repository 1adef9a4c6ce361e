#pragma once
// The main window built the way the entry builds it, for the window tests.
#include <QtTest>
#include <string>

#include "orvane/main_window.h"

// With startupModel as the command line's model; returns once the window is
// on screen.
inline MainWindow* open_main_window(const std::string& startupModel = "") {
  auto* w = new MainWindow(startupModel);
  if (!QTest::qWaitForWindowExposed(w->frame())) qWarning("main window not exposed");
  QCoreApplication::processEvents();
  return w;
}
