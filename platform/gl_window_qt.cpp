// On-screen backend: a native child window (a QWindow in a widget container)
// with its own double-buffered compatibility-profile context.
//
// Not a QOpenGLWidget: its context must share with the context Qt composes
// the window with, and in a shared context the fixed texture names 1..8 of
// the texture slots would overwrite Qt's own textures. Our context shares
// nothing, and is made at construction, so textures can be loaded before the
// window is first shown.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <memory>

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

class GlSurface : public QWindow {
public:
  explicit GlSurface(GlWindow* owner) : owner_(owner) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(compatibility_format());
    // The native window exists from the start so the context can be made
    // current on it before the first show.
    create();
  }

  void detach() { owner_ = nullptr; }

  // Mouse and key events sent to the container widget (synthetic ones: real
  // ones reach the native window directly) are handed on to the window.
  bool eventFilter(QObject* watched, QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel: {
        std::unique_ptr<QEvent> copy(ev->clone());
        QCoreApplication::sendEvent(this, copy.get());
        return true;
      }
      default:
        return QWindow::eventFilter(watched, ev);
    }
  }

protected:
  void exposeEvent(QExposeEvent*) override {
    if (isExposed() && owner_) owner_->redraw();
  }

  void resizeEvent(QResizeEvent*) override {
    if (!owner_) return;
    Event e;
    e.type = EV_SIZE;
    e.width = width();
    e.height = height();
    owner_->dispatch(e);
    if (isExposed() && owner_) owner_->redraw();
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
  void wheelEvent(QWheelEvent* ev) override {
    if (!owner_) return;
    Event e;
    e.type = EV_WHEEL;
    e.y = ev->angleDelta().y();
    e.modifiers = modifiers_of(ev->modifiers());
    owner_->dispatch(e);
  }
  void keyReleaseEvent(QKeyEvent* ev) override { sendKey(EV_KEY_UP, ev); }

  bool event(QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(ev);
        if (d->mimeData() && d->mimeData()->hasUrls()) d->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(ev);
        if (owner_ && d->mimeData()) {
          for (const QUrl& url : d->mimeData()->urls()) {
            if (!url.isLocalFile()) continue;
            Event e;
            e.type = EV_DROP;
            e.text = url.toLocalFile().toStdString();
            e.modifiers = modifiers_of(d->modifiers());
            owner_->dispatch(e);
          }
        }
        d->acceptProposedAction();
        return true;
      }
      default:
        return QWindow::event(ev);
    }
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
  QtBackend(GlSurface* surface, QWidget* container) : surface_(surface), container_(container) {
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(compatibility_format());
    if (!context_->create()) context_.reset();
  }

  ~QtBackend() override {
    if (surface_) surface_->detach();
    if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
  }

  bool isOffscreen() const override { return false; }
  bool hasContext() const override { return context_ && context_->isValid() && surface_; }

  bool makeCurrent() override { return hasContext() && context_->makeCurrent(surface_); }

  bool canShow() const override { return surface_ && surface_->isExposed(); }

  void present() override {
    // Swapping a window that is not on screen is undefined; it draws again
    // when it is exposed.
    if (!surface_->isExposed()) return;
    context_->swapBuffers(surface_);
    app_frame_presented();
  }

  GlFramebuffer::Lookup lookup() const override {
    QOpenGLContext* context = context_.get();
    return [context](const char* name) { return context->getProcAddress(name); };
  }

  int pixelWidth() const override {
    return surface_ ? static_cast<int>(surface_->width() * surface_->devicePixelRatio() + 0.5) : 0;
  }
  int pixelHeight() const override {
    return surface_ ? static_cast<int>(surface_->height() * surface_->devicePixelRatio() + 0.5) : 0;
  }

private:
  // Qt may delete these with their parent before the window goes.
  QPointer<GlSurface> surface_;
  QPointer<QWidget> container_;
  std::unique_ptr<QOpenGLContext> context_;
};

}  // namespace

// The container is the window's Qt widget and owns the surface; the toolkit
// deletes it with the window.
// Here rather than beside the offscreen constructor, so that offscreen
// windows link no Qt.
GlWindow::GlWindow(Widget* parent) : Widget(parent) { backend_.reset(GlBackend::createOnscreen(this)); }

GlBackend* GlBackend::createOnscreen(GlWindow* owner) {
  auto* surface = new GlSurface(owner);
  QWidget* container = QWidget::createWindowContainer(surface);
  container->setGeometry(0, 0, 0, 0);
  container->installEventFilter(surface);
  owner->setNative(container);
  return new QtBackend(surface, container);
}

void gl_set_default_surface_format() { QSurfaceFormat::setDefaultFormat(compatibility_format()); }
