#include "platform/widget.h"

#include <QFrame>
#include <QWidget>

Widget::Widget(Widget* parent) : parent_(parent) {}

Widget::~Widget() {
  // Qt deletes children with their parent; detach first so a native widget
  // whose owner already went is not deleted twice.
  if (native_) {
    QWidget* n = native_;
    native_ = nullptr;
    delete n;
  }
}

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

void Widget::setNative(QWidget* native) {
  native_ = native;
  if (native_ && parent_ && parent_->native_ && native_->parentWidget() != parent_->native_)
    native_->setParent(parent_->native_);
}

void Widget::move(int x, int y, int width, int height) {
  x_ = x, y_ = y, w_ = width, h_ = height;
  if (native_) native_->setGeometry(x, y, width, height);
}
int Widget::x() const { return native_ ? native_->x() : x_; }
int Widget::y() const { return native_ ? native_->y() : y_; }
int Widget::width() const { return native_ ? native_->width() : w_; }
int Widget::height() const { return native_ ? native_->height() : h_; }
int Widget::clientWidth() const { return native_ ? native_->contentsRect().width() : w_; }
int Widget::clientHeight() const { return native_ ? native_->contentsRect().height() : h_; }

void Widget::show() {
  visible_ = true;
  if (native_) native_->show();
}
bool Widget::isVisible() const { return native_ ? native_->isVisible() : visible_; }

void Widget::enable(bool on) {
  enabled_ = on;
  if (native_) native_->setEnabled(on);
}
bool Widget::isEnabled() const { return native_ ? native_->isEnabled() : enabled_; }

void Widget::setText(const std::string& text) {
  text_ = text;
  if (native_) native_->setWindowTitle(QString::fromUtf8(text.c_str()));
}
std::string Widget::text() const { return text_; }

void Widget::setTooltip(const std::string& text) {
  tooltip_ = text;
  if (native_) native_->setToolTip(QString::fromUtf8(text.c_str()));
}
std::string Widget::tooltip() const { return tooltip_; }

void Widget::setSunken(bool on) {
  if (auto* frame = qobject_cast<QFrame*>(native_))
    frame->setFrameStyle(on ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}
