// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tree_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

#include "platform/controls.h"

namespace {
// TreeItem is never defined: a handle is the QTreeWidgetItem pointer itself, cast both ways, so a
// handle lives exactly as long as its Qt item.
QTreeWidgetItem* qitem(TreeItem* item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
TreeItem* handle(QTreeWidgetItem* item) { return reinterpret_cast<TreeItem*>(item); }

class TreeWidget : public QTreeWidget {
public:
  TreeWidget(TreeView* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {}

protected:
  // A right-click never reaches QTreeWidget's own handling. The row under the pointer becomes
  // current, which in single selection mode also selects it, and then the action is sent.
  void mousePressEvent(QMouseEvent* event) override {
    // A right-click acts on the row under the pointer, which it selects
    // first; on empty space, on the selection as it stands.
    if (event->button() == Qt::RightButton) {
      if (QTreeWidgetItem* under = itemAt(event->position().toPoint())) setCurrentItem(under);
      send(TREE_RIGHT_CLICK, event->position().toPoint());
      return;
    }
    QTreeWidget::mousePressEvent(event);
  }
  // A left double-click passes through Qt first (which, with expandsOnDoubleClick off, only
  // selects) and then sends the action; right double-clicks are dropped.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) return;
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) send(TREE_DOUBLE_CLICK, event->position().toPoint());
  }
  void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
  // Tooltips are answered here from shownTooltip rather than from the item's stored tooltip, and
  // returning true keeps Qt from showing its own. Passing the row's rectangle lets Qt hide the tip
  // once the pointer leaves that row.
  bool viewportEvent(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QTreeWidget::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QTreeWidgetItem* under = itemAt(help->pos());
    const std::string text = under ? owner_->shownTooltip(reinterpret_cast<TreeItem*>(under)) : std::string();
    if (text.empty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), QString::fromUtf8(text.c_str()), viewport(), visualItemRect(under));
    return true;
  }

private:
  // x, y hold the selected item's label position when it is on show; otherwise the click point,
  // mapped from viewport to tree coordinates.
  void send(int mark, QPoint viewportPoint) {
    int x, y;
    if (!owner_->labelPosition(owner_->selectedItem(), &x, &y)) {
      // The viewport sits inside the tree's frame: a 1-pixel frame turns viewport point (10, 20)
      // into (11, 21).
      QPoint p = viewport()->mapTo(this, viewportPoint);
      x = p.x(), y = p.y();
    }
    // The handler may reopen the archive and so clear this tree: nothing of
    // the event is used after it returns.
    owner_->sendActionFromTree(mark, x, y);
  }
  TreeView* owner_;
};
}  // namespace

TreeView::TreeView(Widget* parent, int id) : Widget(parent) {
  setId(id);
  auto* tree = new TreeWidget(this, parent ? parent->native() : nullptr);
  tree->setFont(control_font());
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setRootIsDecorated(true);
  tree->setItemsExpandable(true);
  tree->setExpandsOnDoubleClick(false);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setNative(tree);
  setSunken(true);
}

void TreeView::sendActionFromTree(int mark, int x, int y) { sendAction(mark, x, y); }

// While filling, a top-level item goes to heldBack_ instead of the tree; children can still be
// added under it, since addChild needs no tree. Null only without a native widget.
TreeItem* TreeView::insertItem(TreeItem* parent, const std::string& text) {
  auto* tree = static_cast<QTreeWidget*>(native());
  if (!tree) return nullptr;
  auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(text.c_str())));
  if (parent) qitem(parent)->addChild(item);
  else if (filling_) heldBack_.push_back(handle(item));
  else tree->addTopLevelItem(item);
  return handle(item);
}

void TreeView::beginFill() { filling_ = true; }

// Adds every held-back item in one call, in insertion order. Without a tree they are deleted,
// since nothing else owns them.
void TreeView::endFill() {
  filling_ = false;
  QList<QTreeWidgetItem*> items;
  for (TreeItem* item : heldBack_) items.append(qitem(item));
  heldBack_.clear();
  if (auto* tree = static_cast<QTreeWidget*>(native())) tree->addTopLevelItems(items);
  else qDeleteAll(items);
}

// clear deletes every item in the tree, so every handle to them is left dangling; held-back items
// are untouched.
void TreeView::deleteAll() {
  if (auto* tree = static_cast<QTreeWidget*>(native())) tree->clear();
}

TreeItem* TreeView::selectedItem() const {
  auto* tree = static_cast<QTreeWidget*>(native());
  if (!tree) return nullptr;
  QList<QTreeWidgetItem*> selected = tree->selectedItems();
  return selected.isEmpty() ? nullptr : handle(selected.first());
}

void TreeView::selectItem(TreeItem* item) {
  auto* tree = static_cast<QTreeWidget*>(native());
  if (!tree) return;
  if (item) tree->setCurrentItem(qitem(item));
  else tree->clearSelection();
}

std::string TreeView::itemText(TreeItem* item) const {
  return item ? qitem(item)->text(0).toStdString() : std::string();
}

TreeItem* TreeView::itemParent(TreeItem* item) const {
  return item ? handle(qitem(item)->parent()) : nullptr;
}

std::vector<TreeItem*> TreeView::itemChildren(TreeItem* item) const {
  std::vector<TreeItem*> out;
  auto* tree = static_cast<QTreeWidget*>(native());
  if (!tree) return out;
  // Null lists the top-level items through the invisible root; held-back items appear only after
  // endFill.
  QTreeWidgetItem* p = item ? qitem(item) : tree->invisibleRootItem();
  for (int i = 0; i < p->childCount(); ++i) out.push_back(handle(p->child(i)));
  return out;
}

bool TreeView::isExpanded(TreeItem* item) const { return item && qitem(item)->isExpanded(); }

void TreeView::setExpanded(TreeItem* item, bool expanded) {
  if (item) qitem(item)->setExpanded(expanded);
}

void TreeView::expandAll() {
  if (auto* tree = static_cast<QTreeWidget*>(native())) tree->expandAll();
}

// An empty tooltip removes the foreground role so the item follows the palette again; isGreyed
// relies on the role being set only while a problem is shown.
void TreeView::setItemProblem(TreeItem* item, const std::string& tooltip) {
  auto* tree = static_cast<QTreeWidget*>(native());
  if (!tree || !item) return;
  QTreeWidgetItem* q = qitem(item);
  q->setToolTip(0, QString::fromUtf8(tooltip.c_str()));
  if (tooltip.empty()) q->setData(0, Qt::ForegroundRole, QVariant());
  else q->setForeground(0, tree->palette().brush(QPalette::Disabled, QPalette::Text));
}

std::string TreeView::itemTooltip(TreeItem* item) const {
  return item ? qitem(item)->toolTip(0).toStdString() : std::string();
}

std::string TreeView::shownTooltip(TreeItem* item) const {
  if (!item) return std::string();
  return tooltipSource_ ? tooltipSource_(item) : itemTooltip(item);
}

bool TreeView::isGreyed(TreeItem* item) const { return item && qitem(item)->data(0, Qt::ForegroundRole).isValid(); }

// Not on show when an ancestor is collapsed or the row lies outside the viewport. Otherwise it is
// the row's bottom-left corner: a row at viewport top 40, height 20, gives y = 60 before mapping
// to tree coordinates.
bool TreeView::labelPosition(TreeItem* item, int* x, int* y) const {
  auto* tree = static_cast<QTreeWidget*>(native());
  if (!tree || !item) return false;
  for (QTreeWidgetItem* up = qitem(item)->parent(); up; up = up->parent())
    if (!up->isExpanded()) return false;
  QRect r = tree->visualItemRect(qitem(item));
  if (!r.isValid() || !tree->viewport()->rect().intersects(r)) return false;
  QPoint p = tree->viewport()->mapTo(tree, QPoint(r.left(), r.top() + r.height()));
  *x = p.x();
  *y = p.y();
  return true;
}
