// On-screen backend: a QOpenGLWidget with a compatibility-profile context.
// Qt renders it into a framebuffer object and composes that into the window.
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

#include "platform/event.h"
#include "platform/gl_backend.h"
#include "platform/gl_window.h"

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

class GlCanvas : public QOpenGLWidget {
public:
  explicit GlCanvas(GlWindow* owner) : owner_(owner) {
    setFormat(compatibility_format());
    // Keep the framebuffer between paints: redraw renders outside paintGL and
    // only asks Qt to compose the result.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
  }

  void detach() { owner_ = nullptr; }
  // The picture in the framebuffer is current; the next paint needs no draw.
  void markDrawn() { drawn_ = true; }

protected:
  void initializeGL() override {
    if (owner_) GlBackend::contextCreated(owner_);
  }

  void resizeGL(int, int) override {
    drawn_ = false;
    if (!owner_) return;
    Event e;
    e.type = EV_SIZE;
    e.width = width();
    e.height = height();
    owner_->dispatch(e);
  }

  void paintGL() override {
    if (drawn_) {
      drawn_ = false;
      return;
    }
    if (owner_) GlBackend::drawOwner(owner_);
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

  void dragEnterEvent(QDragEnterEvent* ev) override {
    if (ev->mimeData()->hasUrls()) ev->acceptProposedAction();
  }

  void dropEvent(QDropEvent* ev) override {
    if (!owner_) return;
    for (const QUrl& url : ev->mimeData()->urls()) {
      if (!url.isLocalFile()) continue;
      Event e;
      e.type = EV_DROP;
      e.text = url.toLocalFile().toStdString();
      e.modifiers = modifiers_of(ev->modifiers());
      owner_->dispatch(e);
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
  bool drawn_ = false;
};

class QtBackend : public GlBackend {
public:
  explicit QtBackend(GlCanvas* canvas) : canvas_(canvas) {}
  ~QtBackend() override {
    if (canvas_) canvas_->detach();
  }

  bool isOffscreen() const override { return false; }
  bool hasContext() const override { return canvas_ && canvas_->isValid(); }

  bool makeCurrent() override {
    if (!hasContext()) return false;
    canvas_->makeCurrent();
    return QOpenGLContext::currentContext() == canvas_->context();
  }

  void present() override {
    canvas_->markDrawn();
    canvas_->update();
  }

  void schedule() override {
    if (canvas_) canvas_->update();
  }

  int pixelWidth() const override {
    return canvas_ ? static_cast<int>(canvas_->width() * canvas_->devicePixelRatioF() + 0.5) : 0;
  }
  int pixelHeight() const override {
    return canvas_ ? static_cast<int>(canvas_->height() * canvas_->devicePixelRatioF() + 0.5) : 0;
  }

private:
  // Qt may delete the widget with its parent before the window goes.
  QPointer<GlCanvas> canvas_;
};

}  // namespace

// Made on the heap and owned by the Widget (as its native widget) so that it
// goes with the rest of the Qt tree.
GlBackend* GlBackend::createOnscreen(GlWindow* owner) {
  auto* canvas = new GlCanvas(owner);
  canvas->setGeometry(0, 0, 0, 0);
  owner->setNative(canvas);
  return new QtBackend(canvas);
}

void gl_set_default_surface_format() { QSurfaceFormat::setDefaultFormat(compatibility_format()); }
