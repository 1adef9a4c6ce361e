// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widget.h"

#include <algorithm>

#include "platform/widget_toolkit.h"

namespace {
// Every live widget in creation order.
std::vector<Widget*>& registry() {
  // A function-local static exists before any widget is made, whatever the order of static
  // initialisation.
  static std::vector<Widget*> widgets;
  return widgets;
}
}  // namespace

// Registering at construction keeps the registry in creation order, which destruction relies on.
Widget::Widget(Widget* parent) : parent_(parent) { registry().push_back(this); }

// Each round looks from the back for the newest child and deletes it. Its own destructor removes
// it from the registry, so the search starts again on the changed vector. With children A then B,
// B goes first, then A.
Widget::~Widget() {
  // Children first, newest first, while their Qt widgets still exist.
  for (;;) {
    auto& all = registry();
    auto it = std::find_if(all.rbegin(), all.rend(), [this](Widget* w) { return w->parent_ == this; });
    if (it == all.rend()) break;
    delete *it;
  }
  auto& all = registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // Deleting the frame takes the client area with it. The destroyed
  // connections null the pointers, also when Qt deletes them first with a
  // Qt parent (a page inside a tab control).
  if (QWidget* outer = frame()) toolkit_->destroy(outer);
  native_ = nullptr;
  frame_ = nullptr;
}

// A scan of every live widget, so the order is creation order.
std::vector<Widget*> Widget::children() const {
  std::vector<Widget*> out;
  for (Widget* w : registry())
    if (w->parent_ == this) out.push_back(w);
  return out;
}

// Depth first: this widget, then each child's subtree in creation order.
Widget* Widget::findById(int id) const {
  if (id_ == id) return const_cast<Widget*>(this);
  for (Widget* child : children())
    if (Widget* found = child->findById(id)) return found;
  return nullptr;
}

// Deleting the newest each time also deletes its own children first, so the registry shrinks by
// one or more per round.
void widget_destroy_all() {
  while (!registry().empty()) delete registry().back();
}

int widget_count() { return static_cast<int>(registry().size()); }

int Widget::handleEvent(const Event&) { return 0; }

void Widget::redraw() {
  if (native_) toolkit_->update(native_);
}

int Widget::dispatch(const Event& event) {
  if (event.type != EV_ACTION) return handleEvent(event);
  for (Widget* w = this; w; w = w->parent_)
    if (w->handleEvent(event)) return 1;
  return 0;
}

// sender stays this widget even when id is another command's.
void Widget::sendActionAs(int id, int treeFlags, int x, int y) {
  Event e;
  e.type = EV_ACTION;
  e.id = id;
  e.sender = this;
  e.treeFlags = treeFlags;
  e.x = x;
  e.y = y;
  dispatch(e);
}

// The values are stored for offscreen widgets. A top-level window with its own frame is placed by
// outer size, any other widget directly, and placed runs in every case.
void Widget::move(int x, int y, int width, int height) {
  x_ = x, y_ = y, w_ = width, h_ = height;
  if (frame_ && frame_ != native_) toolkit_->placeFrame(frame_, x, y, width, height);
  else if (native_) toolkit_->setGeometry(native_, x, y, width, height);
  placed();
}
// With a Qt widget the position is read back from it, not from the stored values.
int Widget::x() const { return frame() ? toolkit_->x(frame()) : x_; }
int Widget::y() const { return frame() ? toolkit_->y(frame()) : y_; }
int Widget::width() const {
  if (frame_ && frame_ != native_) return toolkit_->frameWidth(frame_);
  return native_ ? toolkit_->width(native_) : w_;
}
int Widget::height() const {
  if (frame_ && frame_ != native_) return toolkit_->frameHeight(frame_);
  return native_ ? toolkit_->height(native_) : h_;
}
// For a window with a frame: the frame widget's own size, without the decoration that width()
// counts.
int Widget::placedWidth() const {
  return frame_ && frame_ != native_ ? toolkit_->width(frame_) : width();
}
int Widget::placedHeight() const {
  return frame_ && frame_ != native_ ? toolkit_->height(frame_) : height();
}
int Widget::clientWidth() const { return native_ ? toolkit_->clientWidth(native_) : w_; }
int Widget::clientHeight() const { return native_ ? toolkit_->clientHeight(native_) : h_; }

void Widget::show() {
  visible_ = true;
  if (frame()) toolkit_->setVisible(frame(), true);
}
void Widget::hide() {
  visible_ = false;
  if (frame()) toolkit_->setVisible(frame(), false);
}
// Qt's answer also requires every ancestor to be shown; an offscreen widget reports its last show
// or hide.
bool Widget::isVisible() const { return native_ ? toolkit_->isVisible(native_) : visible_; }

void Widget::enable(bool on) {
  enabled_ = on;
  if (frame()) toolkit_->setEnabled(frame(), on);
}
bool Widget::isEnabled() const { return frame() ? toolkit_->isEnabled(frame()) : enabled_; }

void Widget::setText(const std::string& text) {
  text_ = text;
  if (frame()) toolkit_->setText(native_, frame(), text);
}

std::string Widget::text() const {
  // What the user typed; callers keep at most 255 characters of it.
  std::string typed;
  // Only a line edit reports typed text; any other widget gives the last text set.
  if (native_ && toolkit_->typedText(native_, &typed)) return typed;
  return text_;
}

void Widget::setTooltip(const std::string& text) {
  tooltip_ = text;
  if (native_) toolkit_->setTooltip(native_, text);
}
std::string Widget::tooltip() const { return tooltip_; }

void Widget::setSunken(bool on) {
  sunken_ = on;
  if (native_) toolkit_->setSunken(native_, on);
}
