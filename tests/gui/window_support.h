// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window built the way the entry builds it, for the window tests.
#include <QtTest>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "orvane/main_window.h"

// Writes a quad that moves one unit along x a frame, one frame per name.
inline void write_moving_quad(const std::string& path, const std::vector<std::string>& frameNames) {
  mdx_fixture_t m;
  for (size_t i = 0; i < frameNames.size(); ++i) {
    const float x = float(i);
    m.frames.push_back(
        mdx_fixture_frame_from_points(frameNames[i], {{x, 0, 0}, {x + 10, 0, 0}, {x, 0, 10}, {x + 10, 0, 10}}));
  }
  m.cmds = {{false, {{0, 1, 0}, {0, 0, 2}, {1, 1, 1}, {1, 0, 3}}}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  mdx_fixture_write(path, m);
}

// With startupModel as the command line's model; returns once the window is
// on screen.
inline MainWindow* open_main_window(const std::string& startupModel = "") {
  auto* w = new MainWindow(startupModel.empty() ? std::vector<std::string>{} : std::vector<std::string>{startupModel});
  if (!QTest::qWaitForWindowExposed(w->frame())) qWarning("main window not exposed");
  QCoreApplication::processEvents();
  return w;
}
