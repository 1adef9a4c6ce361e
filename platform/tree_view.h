// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tree view with expand buttons and lines at the root; items carry only
// their text and start collapsed. The selection stays shown without focus.
//
// Action events (the tree's id, sender the tree) carry a mark in treeFlags:
// TREE_RIGHT_CLICK for a right-click (which leaves the selection alone) and
// TREE_DOUBLE_CLICK for a double-click (which selects the item clicked and
// neither expands nor collapses it). x, y hold the left end of the bottom edge
// of the selected item's label in the tree's coordinates; with no selected
// item on show they hold the pointer position.
#include <functional>
#include <string>
#include <vector>

#include "platform/widget.h"

struct TreeItem;  // an item handle; null stands for the root

class TreeView : public Widget {
public:
  TreeView(Widget* parent, int id);
  // A new item with text as the last child of parent (null: the root).
  TreeItem* insertItem(TreeItem* parent, const std::string& text);
  // Between these, new top-level items are held back with everything put
  // under them and reach the tree together at endFill: the tree then tells
  // its view of one insertion instead of one per item, which for an archive
  // of thousands of entries is most of the time taken.
  void beginFill();
  void endFill();
  void deleteAll();
  TreeItem* selectedItem() const;
  void selectItem(TreeItem* item);
  std::string itemText(TreeItem* item) const;
  TreeItem* itemParent(TreeItem* item) const;  // null for a top-level item
  std::vector<TreeItem*> itemChildren(TreeItem* item) const;  // of the root for null
  bool isExpanded(TreeItem* item) const;
  void setExpanded(TreeItem* item, bool expanded);
  // Opens every folder of the tree.
  void expandAll();
  // Shows item greyed with tooltip as its hint (it can still be selected and
  // clicked, so acting on it can say why it fails); an empty tooltip shows it
  // as usual again.
  void setItemProblem(TreeItem* item, const std::string& tooltip);
  std::string itemTooltip(TreeItem* item) const;  // the problem's hint
  // The text shown when the pointer rests on a row: asked of source at that
  // moment (so a large tree stores none), or, without a source, the
  // problem's hint.
  void setTooltipSource(std::function<std::string(TreeItem*)> source) { tooltipSource_ = std::move(source); }
  std::string shownTooltip(TreeItem* item) const;
  bool isGreyed(TreeItem* item) const;
  // The label position of item (see above); false when it is not on show.
  bool labelPosition(TreeItem* item, int* x, int* y) const;

  // For the Qt side: sends the tree's action event.
  void sendActionFromTree(int mark, int x, int y);

private:
  std::function<std::string(TreeItem*)> tooltipSource_;
  bool filling_ = false;
  std::vector<TreeItem*> heldBack_;  // top-level items not yet in the tree
};
