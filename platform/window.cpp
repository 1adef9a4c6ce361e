// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window.h"

#include "platform/menu.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>
#include <QFrame>
#include <QMenuBar>
#include <QResizeEvent>
#include <algorithm>

#include "platform/app.h"
#include "platform/control_keys.h"
#include "platform/menu.h"

// The outer widget of a top-level window: menu bar on top, client area below.
class TopFrame : public QWidget {
public:
  // Drops are accepted on the frame itself, so a file dropped anywhere on the window that no child
  // takes reaches dropEvent below.
  explicit TopFrame(TopWindow* owner) : owner_(owner) { setAcceptDrops(true); }

protected:
  // Only drags that carry URLs are accepted; any other drag is left unaccepted, so no drop
  // happens.
  void dragEnterEvent(QDragEnterEvent* ev) override {
    if (ev->mimeData()->hasUrls()) ev->acceptProposedAction();
  }
  // Each local file among the dropped URLs becomes its own drop event on the owner, in the order
  // the URLs come, with the Ctrl and Shift state at the moment of the drop; non-local URLs are
  // passed over without an event.
  void dropEvent(QDropEvent* ev) override {
    for (const QUrl& url : ev->mimeData()->urls()) {
      if (!url.isLocalFile()) continue;
      Event e;
      e.type = EV_DROP;
      e.text = url.toLocalFile().toStdString();
      if (ev->modifiers() & Qt::ControlModifier) e.modifiers |= MOD_CTRL;
      if (ev->modifiers() & Qt::ShiftModifier) e.modifiers |= MOD_SHIFT;
      owner_->dispatch(e);
    }
    ev->acceptProposedAction();
  }

  // Where the menu bar and client area go depends on the frame's size, so each resize of the frame
  // lays them out again.
  void resizeEvent(QResizeEvent*) override { owner_->layoutFrame(); }
  // Ignoring the event keeps Qt from closing the frame itself; the app's loop is ended instead,
  // with the idle target cleared first so no idle work runs while quitting.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    app_set_idle_target(nullptr);
    app_quit(0);
  }

private:
  TopWindow* owner_;
};

namespace {
class ClientArea : public QWidget {
public:
  ClientArea(TopWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
  void resizeEvent(QResizeEvent*) override { owner_->sendSize(); }
  // A paint turns into redraw, which for TopWindow sends a size event, so children laid out in the
  // size handler are placed again.
  void paintEvent(QPaintEvent*) override { owner_->redraw(); }

private:
  TopWindow* owner_;
};

class ChildFrame : public QFrame {
public:
  ChildFrame(Widget* owner, QWidget* parent) : QFrame(parent), owner_(owner) {}

protected:
  // The base handler runs first; the size sent is the contents rectangle, the frame's area inside
  // its border.
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    Event e;
    e.type = EV_SIZE;
    e.width = contentsRect().width();
    e.height = contentsRect().height();
    owner_->dispatch(e);
  }

private:
  Widget* owner_;
};
}  // namespace

// The frame is made and set before the client area, because the client area is created as the
// frame's child.
TopWindow::TopWindow(const std::string& title) : Widget(nullptr) {
  auto* frame = new TopFrame(this);
  frame->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFrame(frame);
  setNative(new ClientArea(this, frame));
  setText(title);
}

// Clearing the menu bar's pointer back to this window keeps a MenuBar that is still alive from
// reaching a destroyed window.
TopWindow::~TopWindow() {
  if (menuBar_) menuBar_->owner_ = nullptr;
}

void TopWindow::redraw() { sendSize(); }

void TopWindow::sendSize() {
  Event e;
  e.type = EV_SIZE;
  e.width = clientWidth();
  e.height = clientHeight();
  dispatch(e);
}

// Each call adds a new QShortcut parented to the frame; with WindowShortcut context it fires only
// while the frame's window is active, and the action event names this window as sender.
void TopWindow::addShortcut(const std::string& keys, int id) {
  auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(keys)), frame());
  shortcut->setContext(Qt::WindowShortcut);
  keep_control_keys(frame());
  QObject::connect(shortcut, &QShortcut::activated, [this, id] {
    Event e;
    e.type = EV_ACTION;
    e.id = id;
    e.sender = this;
    dispatch(e);
  });
}

// The bar's height is asked for at the frame's width, falling back to its size hint when
// heightForWidth gives no positive height. Example: an 800x600 frame with a 24-pixel bar puts the
// client area at (0, 24), 800x576; a frame lower than the bar gives the client height 0, not a
// negative one.
void TopWindow::layoutFrame() {
  QWidget* outer = frame();
  if (!outer || !native()) return;
  int w = outer->width(), h = outer->height(), top = 0;
  if (menuBar_ && menuBar_->bar()) {
    QWidget* bar = menuBar_->bar();
    top = bar->heightForWidth(w);
    if (top <= 0) top = bar->sizeHint().height();
    bar->setGeometry(0, 0, w, top);
  }
  native()->setGeometry(0, top, w, std::max(0, h - top));
}

void TopWindow::placed() {
  // The bar and client area are placed from the frame's size now, since the resize event that
  // would do it has not come for a hidden frame.
  layoutFrame();
  // A hidden window gets its resize events only when shown; the caller
  // relies on the size event now.
  sendSize();
}

ChildWindow::ChildWindow(Widget* parent) : Widget(parent) {
  // Without a parent the frame is made as a widget of its own, with no parent widget.
  setNative(new ChildFrame(this, parent ? parent->native() : nullptr));
}
