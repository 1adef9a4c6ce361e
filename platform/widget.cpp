#include "platform/widget.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

namespace {
// Every live widget in creation order.
std::vector<Widget*>& registry() {
  static std::vector<Widget*> widgets;
  return widgets;
}
}  // namespace

Widget::Widget(Widget* parent) : parent_(parent) { registry().push_back(this); }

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
  if (QWidget* outer = frame()) delete outer;
  native_ = nullptr;
  frame_ = nullptr;
}

std::vector<Widget*> Widget::children() const {
  std::vector<Widget*> out;
  for (Widget* w : registry())
    if (w->parent_ == this) out.push_back(w);
  return out;
}

Widget* Widget::findById(int id) const {
  if (id_ == id) return const_cast<Widget*>(this);
  for (Widget* child : children())
    if (Widget* found = child->findById(id)) return found;
  return nullptr;
}

void widget_destroy_all() {
  while (!registry().empty()) delete registry().back();
}

int widget_count() { return static_cast<int>(registry().size()); }

int Widget::handleEvent(const Event&) { return 0; }

void Widget::redraw() {
  if (native_) native_->update();
}

int Widget::dispatch(const Event& event) {
  if (event.type != EV_ACTION) return handleEvent(event);
  for (Widget* w = this; w; w = w->parent_)
    if (w->handleEvent(event)) return 1;
  return 0;
}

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

void Widget::setNative(QWidget* native) {
  native_ = native;
  if (!native_) return;
  QObject::connect(native_, &QObject::destroyed, [this] { native_ = nullptr; });
  if (frame_ && frame_ != native_)
    QObject::connect(frame_, &QObject::destroyed, [this] { frame_ = nullptr; });
  QWidget* outer = frame();
  if (parent_ && parent_->native_ && outer->parentWidget() != parent_->native_)
    outer->setParent(parent_->native_);
  // Children made before their window is shown appear with it; later ones
  // appear at once, like a visible child window.
  if (parent_ && parent_->native_ && parent_->native_->isVisible()) outer->show();
  if (!text_.empty()) setText(text_);
}

void Widget::move(int x, int y, int width, int height) {
  x_ = x, y_ = y, w_ = width, h_ = height;
  if (frame_ && frame_ != native_) {
    // Outer size: whatever the window manager adds around the frame counts.
    QRect outer = frame_->frameGeometry();
    int dw = outer.width() - frame_->width(), dh = outer.height() - frame_->height();
    frame_->move(x, y);
    frame_->resize(std::max(1, width - dw), std::max(1, height - dh));
  } else if (native_) {
    native_->setGeometry(x, y, width, height);
  }
  placed();
}
int Widget::x() const { return frame() ? frame()->x() : x_; }
int Widget::y() const { return frame() ? frame()->y() : y_; }
int Widget::width() const {
  if (frame_ && frame_ != native_) return frame_->frameGeometry().width();
  return native_ ? native_->width() : w_;
}
int Widget::height() const {
  if (frame_ && frame_ != native_) return frame_->frameGeometry().height();
  return native_ ? native_->height() : h_;
}
int Widget::clientWidth() const { return native_ ? native_->contentsRect().width() : w_; }
int Widget::clientHeight() const { return native_ ? native_->contentsRect().height() : h_; }

void Widget::show() {
  visible_ = true;
  if (frame()) frame()->show();
}
void Widget::hide() {
  visible_ = false;
  if (frame()) frame()->hide();
}
bool Widget::isVisible() const { return native_ ? native_->isVisible() : visible_; }

void Widget::enable(bool on) {
  enabled_ = on;
  if (frame()) frame()->setEnabled(on);
}
bool Widget::isEnabled() const { return frame() ? frame()->isEnabled() : enabled_; }

void Widget::setText(const std::string& text) {
  text_ = text;
  QString t = QString::fromUtf8(text.c_str());
  if (auto* button = qobject_cast<QAbstractButton*>(native_)) button->setText(t);
  else if (auto* edit = qobject_cast<QLineEdit*>(native_)) edit->setText(t);
  else if (auto* label = qobject_cast<QLabel*>(native_)) label->setText(t);
  else if (frame()) frame()->setWindowTitle(t);
}

std::string Widget::text() const {
  // What the user typed; callers keep at most 255 characters of it.
  if (auto* edit = qobject_cast<QLineEdit*>(native_)) return edit->text().left(255).toStdString();
  return text_;
}

void Widget::setTooltip(const std::string& text) {
  tooltip_ = text;
  if (native_) native_->setToolTip(QString::fromUtf8(text.c_str()));
}
std::string Widget::tooltip() const { return tooltip_; }

void Widget::setSunken(bool on) {
  sunken_ = on;
  if (auto* frame = qobject_cast<QFrame*>(native_))
    frame->setFrameStyle(on ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}
