// SPDX-License-Identifier: GPL-3.0-or-later
// The open archive listed again after it changed on disk. Folders and the
// selection are found again by their paths, since the tree is built anew.
#include <set>
#include <string>

#include "orvane/pak_browser.h"
#include "platform/tree_view.h"

namespace {
std::string item_path(const TreeView& tree, TreeItem* item) {
  std::string path;
  for (; item; item = tree.itemParent(item)) path = tree.itemText(item) + (path.empty() ? "" : "/" + path);
  return path;
}

// Calls visit(item, path) for every item under parent, depth first.
template <class Visit>
void walk(const TreeView& tree, TreeItem* parent, const std::string& prefix, Visit&& visit) {
  for (TreeItem* item : tree.itemChildren(parent)) {
    const std::string path = prefix + tree.itemText(item);
    visit(item, path);
    walk(tree, item, path + "/", visit);
  }
}
}  // namespace

bool PakBrowser::reloadArchive(std::string* reason) {
  if (pakPath.empty() || !tree) return false;
  std::set<std::string> open;
  walk(*tree, nullptr, "", [&](TreeItem* item, const std::string& path) {
    if (tree->isExpanded(item)) open.insert(path);
  });
  const std::string selected = tree->selectedItem() ? item_path(*tree, tree->selectedItem()) : std::string();

  const std::string path = pakPath;
  if (!openArchive(path.c_str(), reason)) return false;

  walk(*tree, nullptr, "", [&](TreeItem* item, const std::string& itemPath) {
    if (open.count(itemPath)) tree->setExpanded(item, true);
    if (!selected.empty() && itemPath == selected) tree->selectItem(item);
  });
  return true;
}
