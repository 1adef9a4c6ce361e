// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording's progress in the main window's progress bar and frame box,
// shared by "Make AVI File..." and "Export Animation...".
#include <string>

#include "orvane/main_window.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "view/recording.h"

class WindowMonitor : public RecordingMonitor {
public:
  explicit WindowMonitor(MainWindow& w) : w_(w) {}
  void started(int frameCount) override { w_.progressBar->setRange(0, frameCount - 1); }
  void frameShown(int index, int frame) override {
    w_.progressBar->setPosition(index);
    w_.frameEdit->setText(std::to_string(frame));
  }
  // A signal to end the program closes the file with the frames so far.
  bool stopRequested() override { return app_quit_requested(); }
  void finished(int frame) override {
    w_.frameEdit->setText(std::to_string(frame));
    w_.progressBar->setPosition(0);
  }

private:
  MainWindow& w_;
};
