// SPDX-License-Identifier: GPL-3.0-or-later
// Widget's Qt side: giving a widget its Qt counterpart, and the calls on it.
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "platform/widget.h"
#include "platform/widget_toolkit.h"

namespace {

// Stateless Qt calls behind WidgetToolkit; one instance serves every widget.
class QtToolkit final : public WidgetToolkit {
public:
  void destroy(QWidget* widget) const override { delete widget; }
  void update(QWidget* widget) const override { widget->update(); }
  // Decoration is measured as outer minus inner size. With an 810x630 outer rectangle around an
  // 800x600 frame, dw is 10 and dh 30, so a request for 810x630 resizes to 800x600. Sizes never go
  // below 1.
  void placeFrame(QWidget* frame, int x, int y, int width, int height) const override {
    // Outer size: whatever the window manager adds around the frame counts.
    QRect outer = frame->frameGeometry();
    int dw = outer.width() - frame->width(), dh = outer.height() - frame->height();
    frame->move(x, y);
    frame->resize(std::max(1, width - dw), std::max(1, height - dh));
  }
  int frameWidth(QWidget* frame) const override { return frame->frameGeometry().width(); }
  int frameHeight(QWidget* frame) const override { return frame->frameGeometry().height(); }
  void setGeometry(QWidget* widget, int x, int y, int width, int height) const override {
    widget->setGeometry(x, y, width, height);
  }
  int x(QWidget* widget) const override { return widget->x(); }
  int y(QWidget* widget) const override { return widget->y(); }
  int width(QWidget* widget) const override { return widget->width(); }
  int height(QWidget* widget) const override { return widget->height(); }
  int clientWidth(QWidget* widget) const override { return widget->contentsRect().width(); }
  int clientHeight(QWidget* widget) const override { return widget->contentsRect().height(); }
  void setVisible(QWidget* widget, bool on) const override {
    if (on) widget->show();
    else widget->hide();
  }
  bool isVisible(QWidget* widget) const override { return widget->isVisible(); }
  void setEnabled(QWidget* widget, bool on) const override { widget->setEnabled(on); }
  bool isEnabled(QWidget* widget) const override { return widget->isEnabled(); }
  // The first matching kind of widget takes the text; any other sets the title of the frame.
  void setText(QWidget* native, QWidget* frame, const std::string& text) const override {
    QString t = QString::fromUtf8(text.c_str());
    if (auto* button = qobject_cast<QAbstractButton*>(native)) button->setText(t);
    else if (auto* edit = qobject_cast<QLineEdit*>(native)) edit->setText(t);
    else if (auto* label = qobject_cast<QLabel*>(native)) label->setText(t);
    else if (frame) frame->setWindowTitle(t);
  }
  // left(255) counts UTF-16 units of the QString, so the UTF-8 result can be longer than 255
  // bytes.
  bool typedText(QWidget* native, std::string* text) const override {
    // Callers keep at most 255 characters of it.
    auto* edit = qobject_cast<QLineEdit*>(native);
    if (!edit) return false;
    *text = edit->text().left(255).toStdString();
    return true;
  }
  void setTooltip(QWidget* widget, const std::string& text) const override {
    widget->setToolTip(QString::fromUtf8(text.c_str()));
  }
  // Only QFrame-based widgets change; for others the flag lives only in Widget.
  void setSunken(QWidget* widget, bool on) const override {
    if (auto* frame = qobject_cast<QFrame*>(widget))
      frame->setFrameStyle(on ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  }
};

const WidgetToolkit* qt_toolkit() {
  static const QtToolkit toolkit;
  return &toolkit;
}

}  // namespace

// Must run before setNative, which reads frame_ to connect its destroyed signal and to reparent
// the frame instead of the client area.
void Widget::setFrame(QWidget* frame) {
  toolkit_ = qt_toolkit();
  frame_ = frame;
}

void Widget::setNative(QWidget* native) {
  toolkit_ = qt_toolkit();
  native_ = native;
  if (!native_) return;
  // Qt may delete the widget itself, through Widget's destructor or a Qt parent such as a tab
  // control; the connection clears the pointer either way.
  QObject::connect(native_, &QObject::destroyed, [this] { native_ = nullptr; });
  if (frame_ && frame_ != native_)
    QObject::connect(frame_, &QObject::destroyed, [this] { frame_ = nullptr; });
  QWidget* outer = frame();
  // The outermost Qt widget goes into the parent's client area unless it is already there.
  if (parent_ && parent_->native_ && outer->parentWidget() != parent_->native_)
    outer->setParent(parent_->native_);
  // Children made before their window is shown appear with it; later ones
  // appear at once, like a visible child window.
  if (parent_ && parent_->native_ && parent_->native_->isVisible()) outer->show();
  // Text given before the Qt widget existed is applied now through the toolkit.
  if (!text_.empty()) setText(text_);
}
