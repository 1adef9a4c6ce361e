// SPDX-License-Identifier: GPL-3.0-or-later
// On-screen backend: a QOpenGLWidget, drawn by Qt into a framebuffer object
// and composed with the rest of the window.
#include <GL/gl.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSurfaceFormat>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include "platform/event.h"
#include "platform/first_frame.h"
#include "platform/gl_backend.h"
#include "platform/gl_window.h"

// The view reads key codes through these names.
static_assert(int(KEY_LEFT) == int(Qt::Key_Left) && int(KEY_UP) == int(Qt::Key_Up) &&
              int(KEY_RIGHT) == int(Qt::Key_Right) && int(KEY_DOWN) == int(Qt::Key_Down) &&
              int(KEY_PLUS) == int(Qt::Key_Plus) && int(KEY_EQUAL) == int(Qt::Key_Equal) &&
              int(KEY_MINUS) == int(Qt::Key_Minus) && int(KEY_1) == int(Qt::Key_1));

namespace {

QSurfaceFormat compatibility_format() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setDepthBufferSize(16);
  return f;
}

int buttons_of(Qt::MouseButtons b) {
  int out = 0;
  if (b & Qt::LeftButton) out |= MOUSE_LEFT;
  if (b & Qt::RightButton) out |= MOUSE_RIGHT;
  if (b & Qt::MiddleButton) out |= MOUSE_MIDDLE;
  return out;
}

int modifiers_of(Qt::KeyboardModifiers m) {
  int out = 0;
  if (m & Qt::ControlModifier) out |= MOD_CTRL;
  if (m & Qt::ShiftModifier) out |= MOD_SHIFT;
  return out;
}

// The view's Qt widget. Qt draws it into a framebuffer object of the
// widget's own context and composes that with the rest of the window, on
// every platform alike (a native child window of its own is left blank by
// some Wayland setups). The widget's context shares its textures with the
// context Qt composes the window with, so texture names come from
// glGenTextures, never fixed numbers.
class GlViewWidget : public QOpenGLWidget {
public:
  explicit GlViewWidget(GlWindow* owner) : owner_(owner) {
    setFormat(compatibility_format());
    // The picture stays in the framebuffer between paints: the view draws
    // when its scene changes, not whenever Qt composes the window.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // No alpha channel: the view is opaque (the picture's alpha is cleared
    // to 0, which Qt would otherwise compose the window with), as a window's
    // own buffer without alpha bits was. Pictures with alpha are drawn into
    // targets of their own.
    setTextureFormat(GL_RGB8);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // The first picture on screen, for the start-up measurement.
    connect(this, &QOpenGLWidget::frameSwapped, [] { app_frame_presented(); });
  }

  void detach() { owner_ = nullptr; }

protected:
  void paintGL() override {
    if (owner_) owner_->paintPicture();
  }

  // Back on screen, the window shows a fresh picture, not the one it had
  // when it went.
  void showEvent(QShowEvent* ev) override {
    QOpenGLWidget::showEvent(ev);
    update();
  }

  void resizeEvent(QResizeEvent* ev) override {
    QOpenGLWidget::resizeEvent(ev);
    if (!owner_) return;
    Event e;
    e.type = EV_SIZE;
    e.width = width();
    e.height = height();
    owner_->dispatch(e);
  }

  void mousePressEvent(QMouseEvent* ev) override {
    pressed_ |= buttons_of(ev->button());
    send(EV_MOUSE_DOWN, ev);
  }

  void mouseReleaseEvent(QMouseEvent* ev) override {
    pressed_ &= ~buttons_of(ev->button());
    send(EV_MOUSE_UP, ev);
  }

  void mouseMoveEvent(QMouseEvent* ev) override {
    // Drags only for buttons that went down inside the view.
    pressed_ &= buttons_of(ev->buttons());
    send(pressed_ ? EV_DRAG : EV_MOUSE_MOVE, ev);
  }

  void keyPressEvent(QKeyEvent* ev) override { sendKey(EV_KEY_DOWN, ev); }
  void keyReleaseEvent(QKeyEvent* ev) override { sendKey(EV_KEY_UP, ev); }

  void wheelEvent(QWheelEvent* ev) override {
    if (!owner_) return;
    Event e;
    e.type = EV_WHEEL;
    e.y = ev->angleDelta().y();
    e.modifiers = modifiers_of(ev->modifiers());
    owner_->dispatch(e);
  }

  void dragEnterEvent(QDragEnterEvent* ev) override {
    if (ev->mimeData() && ev->mimeData()->hasUrls()) ev->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* ev) override {
    if (ev->mimeData() && ev->mimeData()->hasUrls()) ev->acceptProposedAction();
  }

  void dropEvent(QDropEvent* ev) override {
    if (owner_ && ev->mimeData()) {
      for (const QUrl& url : ev->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        Event e;
        e.type = EV_DROP;
        e.text = url.toLocalFile().toStdString();
        e.modifiers = modifiers_of(ev->modifiers());
        owner_->dispatch(e);
      }
    }
    ev->acceptProposedAction();
  }

private:
  void send(EventType type, QMouseEvent* ev) {
    if (!owner_) return;
    Event e;
    e.type = type;
    const QPoint p = ev->position().toPoint();
    e.x = p.x();
    e.y = p.y();
    e.buttons = buttons_of(ev->buttons());
    e.modifiers = modifiers_of(ev->modifiers());
    owner_->dispatch(e);
  }

  void sendKey(EventType type, QKeyEvent* ev) {
    if (!owner_) return;
    Event e;
    e.type = type;
    e.key = ev->key();
    e.modifiers = modifiers_of(ev->modifiers());
    e.text = ev->text().toStdString();
    owner_->dispatch(e);
  }

  GlWindow* owner_;
  int pressed_ = 0;
};

class QtBackend : public GlBackend {
public:
  explicit QtBackend(GlViewWidget* widget) : widget_(widget) {}

  ~QtBackend() override {
    if (widget_) widget_->detach();
  }

  bool isOffscreen() const override { return false; }
  // Qt makes the widget's context when the widget is first shown.
  bool hasContext() const override { return widget_ && widget_->isValid(); }

  bool makeCurrent() override {
    if (!hasContext()) return false;
    widget_->makeCurrent();
    return QOpenGLContext::currentContext() == widget_->context();
  }

  bool canShow() const override { return widget_ && widget_->isVisible(); }

  // Qt composes the widget's framebuffer with the window at its next paint,
  // which draws the picture afresh.
  void present() override {
    if (widget_) widget_->update();
  }
  bool drawsWhenPresented() const override { return true; }

  GlFramebuffer::Lookup lookup() const override {
    QOpenGLContext* context = widget_ ? widget_->context() : nullptr;
    return [context](const char* name) { return context ? context->getProcAddress(name) : nullptr; };
  }

  int pixelWidth() const override {
    return widget_ ? static_cast<int>(widget_->width() * widget_->devicePixelRatioF() + 0.5) : 0;
  }
  int pixelHeight() const override {
    return widget_ ? static_cast<int>(widget_->height() * widget_->devicePixelRatioF() + 0.5) : 0;
  }

private:
  // Qt may delete the widget with its parent before the window goes.
  QPointer<GlViewWidget> widget_;
};

}  // namespace

// The widget is the window's Qt counterpart; the toolkit deletes it with
// the window.
// Here rather than beside the offscreen constructor, so that offscreen
// windows link no Qt.
GlWindow::GlWindow(Widget* parent) : Widget(parent) { backend_.reset(GlBackend::createOnscreen(this)); }

GlBackend* GlBackend::createOnscreen(GlWindow* owner) {
  auto* widget = new GlViewWidget(owner);
  widget->setGeometry(0, 0, 0, 0);
  owner->setNative(widget);
  return new QtBackend(widget);
}

void gl_set_default_surface_format() { QSurfaceFormat::setDefaultFormat(compatibility_format()); }
