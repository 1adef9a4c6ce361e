// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the command tests: a private configuration folder, fixture
// models and pictures, starting the window and working its menus and
// controls as the toolkit would.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "fixtures/tga_fixture.h"
#include "orvane/main_window.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "testing.h"
#include "view/model_view.h"
#include "window_support.h"

namespace cmdtest {

inline std::string& dir() {
  static std::string d;
  return d;
}

// A fresh folder for the test program, and the settings and error log kept
// inside it so the user's own are never touched.
inline void setUp(const std::string& name) {
  dir() = test_temp_dir(name);
  std::filesystem::create_directories(dir() + "/config");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir() + "/config"));
}

// A strip of two triangles over four vertices, with frames named as given.
inline mdx_fixture_t model_with_frames(const std::vector<std::string>& names, int skins = 1) {
  mdx_fixture_t m;
  for (int i = 0; i < skins; ++i) m.skins.push_back("models/a/skin" + std::to_string(i) + ".tga");
  std::vector<std::array<float, 3>> points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 5}};
  for (const std::string& name : names) m.frames.push_back(mdx_fixture_frame_from_points(name, points));
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return m;
}

// 40 frames: "stand1".."stand10" (0..9) and "run1".."run30" (10..39).
inline std::vector<std::string> forty_frames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back("stand" + std::to_string(i));
  for (int i = 1; i <= 30; ++i) names.push_back("run" + std::to_string(i));
  return names;
}

inline std::string model_file(const std::string& name, int skins = 1) {
  std::string path = dir() + "/" + name;
  if (!std::filesystem::exists(path)) mdx_fixture_write(path, model_with_frames(forty_frames(), skins));
  return path;
}

inline std::string picture_file(const std::string& name) {
  std::string path = dir() + "/" + name;
  if (!std::filesystem::exists(path))
    tga_fixture_write(path, tga_fixture_file(2, 6, 5, 24, tga_fixture_picture(6, 5)));
  return path;
}

inline std::string info(int skins, int verts, int tris, int cmds, int frames) {
  char text[200];
  std::snprintf(text, sizeof text, "Skins: %d\nVertices: %d\nTriangles: %d\nGlCommands: %d\nFrames: %d\n", skins,
                verts, tris, cmds, frames);
  return text;
}

// Builds the window the way the entry does; the settings file left by an
// earlier window goes first unless the test wants it read.
inline MainWindow* start(bool readSettingsFile = false) {
  if (!readSettingsFile) std::filesystem::remove(settingsFilePath());
  return open_main_window();
}

inline QAction* find_action(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (a->property("orvane_id").toInt() == id && !a->menu() && !a->isSeparator()) return a;
    if (a->menu())
      if (QAction* found = find_action(a->menu(), id)) return found;
  }
  return nullptr;
}

inline QAction* menu_action(MainWindow* w, int id) {
  for (QAction* top : w->menuBar->bar()->actions())
    if (QAction* a = find_action(top->menu(), id)) return a;
  return nullptr;
}

// Chooses a menu item as a person would (greyed items do nothing).
inline void choose(MainWindow* w, int id) {
  QAction* a = menu_action(w, id);
  QVERIFY2(a, qPrintable(QString::number(id)));
  a->trigger();
}

// The action event a control sends when the user works it.
inline void act(Widget* control) {
  Event e;
  e.type = EV_ACTION;
  e.id = control->id();
  e.sender = control;
  control->dispatch(e);
}

template <class T>
T* control(MainWindow* w, int id) {
  return dynamic_cast<T*>(w->findById(id));
}

// Entry i of the recent-file lists of the window on show.
inline std::string recent(int i) { return mainWindow->recentFiles().entry(i); }

}  // namespace cmdtest
