// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the PAK panel's window tests: the main window as the
// program builds it, archives of fixture models and pictures, and the tree
// seen as text.
#include <QtTest>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "orvane/main_window.h"
#include "orvane/pak_browser.h"
#include "platform/tree_view.h"
#include "testing.h"
#include "window_support.h"

namespace pak_test {

// Four vertices, two triangles in one strip; `frames` frames; the skins
// named as given.
inline std::vector<uint8_t> model_bytes(const std::vector<std::string>& skins, int frames = 3) {
  mdx_fixture_t m;
  m.skins = skins;
  std::vector<std::array<float, 3>> points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 5}};
  for (int i = 0; i < frames; ++i) m.frames.push_back(mdx_fixture_frame_from_points("stand" + std::to_string(i + 1), points));
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return mdx_fixture_bytes(m);
}

inline std::vector<uint8_t> picture_bytes(int width = 6, int height = 5) {
  return tga_fixture_file(2, width, height, 24, tga_fixture_picture(width, height));
}

inline std::vector<uint8_t> text_bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Builds the window the way the entry does.
inline MainWindow* start() {
  MainWindow* w = open_main_window();
  w->recentFiles().clear();
  return w;
}

// The tree as indented lines, two blanks a level, folders marked "+" while
// collapsed.
inline void shape_of(TreeView* tree, TreeItem* parent, int depth, std::vector<std::string>& out) {
  for (TreeItem* item : tree->itemChildren(parent)) {
    const bool folder = !tree->itemChildren(item).empty();
    out.push_back(std::string(size_t(depth) * 2, ' ') + tree->itemText(item) +
                  (folder ? (tree->isExpanded(item) ? " -" : " +") : ""));
    shape_of(tree, item, depth + 1, out);
  }
}
inline std::vector<std::string> shape(TreeView* tree) {
  std::vector<std::string> out;
  shape_of(tree, nullptr, 0, out);
  return out;
}

// The item at a "/"-separated path of labels, or null.
inline TreeItem* item_at(TreeView* tree, const std::string& path) {
  TreeItem* at = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string label = path.substr(start, end - start);
    TreeItem* next = nullptr;
    for (TreeItem* child : tree->itemChildren(at))
      if (tree->itemText(child) == label) next = child;
    if (!next) return nullptr;
    at = next;
    start = end + 1;
  }
  return at;
}

// Selects the item (none for null) and sends the tree's action as a click
// on it would.
inline void click(PakBrowser* browser, TreeItem* item, int mark) {
  browser->tree->selectItem(item);
  browser->tree->sendActionFromTree(mark, 4, 16);
}
inline void double_click(PakBrowser* browser, const std::string& path) {
  TreeItem* item = item_at(browser->tree, path);
  QVERIFY2(item, path.c_str());
  click(browser, item, TREE_DOUBLE_CLICK);
}
inline void right_click(PakBrowser* browser, const std::string& path) {
  TreeItem* item = item_at(browser->tree, path);
  QVERIFY2(item, path.c_str());
  click(browser, item, TREE_RIGHT_CLICK);
}

}  // namespace pak_test
