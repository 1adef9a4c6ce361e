#pragma once
// The main window built the way the entry builds it, for the window tests.
#include <QtTest>
#include <string>

#include "orvane/main_window.h"

// With the model figures reset and startupModel as the command line's model;
// returns once the window is on screen.
inline MainWindow* open_main_window(const std::string& startupModel = "") {
  startupModelPath = startupModel;
  modelCount = 0;
  modelTotals = {};
  auto* w = new MainWindow;
  if (!QTest::qWaitForWindowExposed(w->frame())) qWarning("main window not exposed");
  QCoreApplication::processEvents();
  return w;
}
