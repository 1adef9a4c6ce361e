// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen GL window: its context, its picture and its mouse events.
#include <GL/gl.h>

#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <set>

#include "image/image.h"
#include "platform/app.h"
#include "screen_shot.h"
#include "view/model_view.h"

namespace {

// A top-level window to put the view in.
class Host : public Widget {
public:
  Host() : Widget(nullptr) { setNative(new QWidget); }
};

// Mouse events as the window system hands them to the view's widget.
void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(w, &ev);
}

// Shows a window, waits until it is on screen, and hides it again: the
// view's context comes with its first show.
void show_once(Widget* host) {
  host->show();
  if (!QTest::qWaitForWindowExposed(host->native())) qWarning("window not exposed");
  host->hide();
  QCoreApplication::processEvents();
}

// Records the events the view hands to handleEvent.
class RecordingView : public ModelView {
public:
  explicit RecordingView(Widget* parent) : ModelView(parent) {}
  int handleEvent(const Event& e) override {
    if (e.type != EV_IDLE && e.type != EV_SIZE) events.push_back(e);
    return ModelView::handleEvent(e);
  }
  std::vector<Event> events;
};

// Counts the pictures drawn.
class CountingView : public ModelView {
public:
  explicit CountingView(Widget* parent) : ModelView(parent) {}
  void draw() override {
    ++draws;
    ModelView::draw();
  }
  int draws = 0;
};

}  // namespace

class TestGlWindow : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    host_ = new Host;
    host_->move(20, 20, 200, 150);
    view_ = new RecordingView(host_);
    view_->move(10, 10, 64, 48);
    // The context comes with the window's first show.
    QVERIFY(!view_->hasContext());
    view_->setBackgroundColor(0.2f, 0.4f, 0.6f);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_->native()));
    QTRY_VERIFY(view_->hasContext());
  }

  void cleanupTestCase() {
    delete view_;
    QCOMPARE(app_idle_target(), static_cast<Widget*>(nullptr));
    delete host_;
  }

  void registersAsIdleTarget() { QCOMPARE(app_idle_target(), static_cast<Widget*>(view_)); }

  void contextIsSetUpForTheFixedFunctionDrawing() {
    image_t drawn;
    QVERIFY(view_->readPixels(drawn));
    QVERIFY(view_->makeCurrent());
    GLint cull = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    QCOMPARE(cull, GLint(GL_FRONT));
    glBegin(GL_TRIANGLES);
    glEnd();
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
  }

  // The context shares its textures with the one Qt composes the window
  // with: every texture the view makes gets a name of its own, which Qt's
  // (the view's own picture among them) keep theirs beside. The pictures
  // that reach the screen afterwards (next test) show Qt's are intact.
  void texturesTakeNamesNobodyElseHas() {
    image_t picture;
    QVERIFY(picture.create(4, 4, 24));
    std::fill(picture.pixels.begin(), picture.pixels.end(), uint8_t(200));
    std::set<unsigned> names;
    for (int i = 0; i < 8; ++i) {
      const unsigned name = view_->makeTexture(picture, 0);
      QVERIFY(name != 0);
      QVERIFY2(names.insert(name).second, qPrintable(QString::number(name)));
    }
    // A slot's own texture is refilled, not made again.
    QCOMPARE(view_->makeTexture(picture, *names.begin()), *names.begin());
    QVERIFY(view_->makeCurrent());
    for (unsigned name : names) glDeleteTextures(1, &name);
  }

  void redrawShowsTheBackgroundColour() {
    view_->redraw();
    image_t img;
    QVERIFY(view_->readPixels(img));
    QCOMPARE(img.width, view_->viewWidth());
    QCOMPARE(img.height, view_->viewHeight());
    QVERIFY(img.width >= 64);
    const uint8_t* p = img.pixels.data();
    QVERIFY(qAbs(p[0] - 51) <= 1 && qAbs(p[1] - 102) <= 1 && qAbs(p[2] - 153) <= 1);
    p = img.pixels.data() + img.pixels.size() - 3;
    QVERIFY(qAbs(p[0] - 51) <= 1 && qAbs(p[1] - 102) <= 1 && qAbs(p[2] - 153) <= 1);
  }

  // Seen on the screen as the display server shows it (a compositor's
  // screen shot, not the program's read-back): the whole view, each
  // picture in turn.
  void pictureReachesTheScreen() {
    const QSize size(view_->viewWidth(), view_->viewHeight());
    for (const QColor& colour : {QColor(255, 0, 0), QColor(0, 0, 255)}) {
      view_->setBackgroundColor(colour.redF(), colour.greenF(), colour.blueF());
      view_->redraw();
      QRect seen;
      QTRY_VERIFY2_WITH_TIMEOUT((seen = screen_area_of(screen_shot(), colour)).size() == size,
                                qPrintable(QString("%1 on screen at %2,%3 %4x%5, the view is %6x%7")
                                               .arg(colour.name())
                                               .arg(seen.x())
                                               .arg(seen.y())
                                               .arg(seen.width())
                                               .arg(seen.height())
                                               .arg(size.width())
                                               .arg(size.height())),
                                10000);
    }
  }

  void mouseBecomesEvents() {
    QWidget* w = view_->native();
    view_->events.clear();
    view_->rotationX = view_->rotationY = 0;
    send_mouse(w, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseMove, {30, 15}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    send_mouse(w, QEvent::MouseButtonRelease, {30, 15}, Qt::LeftButton, Qt::NoButton);
    send_mouse(w, QEvent::MouseMove, {31, 16}, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);

    QCOMPARE(int(view_->events.size()), 4);
    const Event& down = view_->events[0];
    QCOMPARE(int(down.type), int(EV_MOUSE_DOWN));
    QCOMPARE(down.x, 10);
    QCOMPARE(down.y, 10);
    QCOMPARE(down.buttons, int(MOUSE_LEFT));
    const Event& drag = view_->events[1];
    QCOMPARE(int(drag.type), int(EV_DRAG));
    QCOMPARE(drag.modifiers, int(MOD_CTRL));
    QCOMPARE(int(view_->events[2].type), int(EV_MOUSE_UP));
    const Event& move = view_->events[3];
    QCOMPARE(int(move.type), int(EV_MOUSE_MOVE));
    QCOMPARE(move.modifiers, int(MOD_SHIFT));
    QCOMPARE(move.buttons, 0);
    // Left drag by (20, 5): the camera turned.
    QCOMPARE(view_->rotationY, 20.0f);
    QCOMPARE(view_->rotationX, 5.0f);
  }

  void mouseSentToTheWidgetReachesTheView() {
    QWidget* w = view_->native();
    view_->events.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 8), w->mapToGlobal(QPointF(7, 8)), Qt::RightButton,
                      Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &press);
    QCOMPARE(int(view_->events.size()), 1);
    QCOMPARE(int(view_->events[0].type), int(EV_MOUSE_DOWN));
    QCOMPARE(view_->events[0].x, 7);
    QCOMPARE(view_->events[0].y, 8);
    QCOMPARE(view_->events[0].buttons, int(MOUSE_RIGHT));
    QCOMPARE(view_->events[0].modifiers, int(MOD_SHIFT));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(7, 8), w->mapToGlobal(QPointF(7, 8)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  void buttonsMapToTheToolkitBits() {
    QWidget* w = view_->native();
    view_->events.clear();
    send_mouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    send_mouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::MiddleButton, Qt::RightButton | Qt::MiddleButton,
               Qt::ShiftModifier | Qt::ControlModifier);
    send_mouse(w, QEvent::MouseMove, {6, 9}, Qt::NoButton, Qt::RightButton | Qt::MiddleButton);
    send_mouse(w, QEvent::MouseButtonRelease, {6, 9}, Qt::MiddleButton, Qt::RightButton);
    send_mouse(w, QEvent::MouseButtonRelease, {6, 9}, Qt::RightButton, Qt::NoButton);
    QCOMPARE(int(view_->events.size()), 5);
    QCOMPARE(view_->events[1].buttons, int(MOUSE_RIGHT | MOUSE_MIDDLE));
    QCOMPARE(view_->events[1].modifiers, int(MOD_CTRL | MOD_SHIFT));
    QCOMPARE(int(view_->events[2].type), int(EV_DRAG));
    QCOMPARE(view_->events[2].buttons, int(MOUSE_RIGHT | MOUSE_MIDDLE));
    QCOMPARE(view_->events[3].buttons, int(MOUSE_RIGHT));
  }

  // A target of another size is drawn and read in the window's context,
  // with alpha when asked, even by a window not on screen; afterwards the
  // window draws and reads its own surface as before.
  void anOffscreenTargetDrawsAtItsOwnSize() {
    view_->setBackgroundColor(0.2f, 0.4f, 0.6f);
    image_t own;
    view_->redraw();
    QVERIFY(view_->readPixels(own));
    QVERIFY(view_->beginOffscreenTarget(101, 33, 4));
    QCOMPARE(view_->viewWidth(), 101);
    QCOMPARE(view_->viewHeight(), 33);
    view_->setFlag(VIEW_TRANSPARENT, true);
    view_->redraw();
    image_t clear;
    QVERIFY(view_->readPixels(clear, true));
    view_->setFlag(VIEW_TRANSPARENT, false);
    view_->endOffscreenTarget();
    QCOMPARE(clear.width, 101);
    QCOMPARE(clear.height, 33);
    QCOMPARE(clear.pixels[3], uint8_t(0));
    QCOMPARE(clear.pixels.back(), uint8_t(0));
    QCOMPARE(view_->viewWidth(), own.width);
    QCOMPARE(view_->viewHeight(), own.height);
    image_t again;
    view_->redraw();
    QVERIFY(view_->readPixels(again));
    QVERIFY(again.pixels == own.pixels);

    auto* host = new Host;
    auto* hidden = new CountingView(host);
    hidden->move(0, 0, 64, 48);
    hidden->setBackgroundColor(1, 0, 0);
    show_once(host);
    QVERIFY(hidden->beginOffscreenTarget(40, 30));
    hidden->draws = 0;
    hidden->redraw();
    QCOMPARE(hidden->draws, 1);
    image_t red;
    QVERIFY(hidden->readPixels(red));
    QCOMPARE(red.width, 40);
    QCOMPARE(red.height, 30);
    QCOMPARE(red.pixels[0], uint8_t(255));
    QCOMPARE(red.pixels[2], uint8_t(0));
    delete hidden;
    delete host;
    app_set_idle_target(view_);
  }

  // Last: a second view takes the idle events while it lives.
  // A view not on screen would draw a picture nobody sees: it draws none,
  // but still leaves the brightness scale for the next skin's upload.
  void aHiddenViewDrawsNothingButScalesTheNextSkin() {
    auto* host = new Host;
    host->move(240, 20, 120, 100);
    auto* view = new CountingView(host);
    view->move(0, 0, 64, 48);
    show_once(host);
    view->draws = 0;
    view->setBrightness(40);
    QCOMPARE(view->draws, 0);
    QVERIFY(view->makeCurrent());
    GLfloat scale = 0;
    glGetFloatv(GL_RED_SCALE, &scale);
    QCOMPARE(scale, 3.0f);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host->native()));
    QTRY_VERIFY(view->draws > 0);
    delete view;
    delete host;
    app_set_idle_target(view_);
  }

private:
  Host* host_ = nullptr;
  RecordingView* view_ = nullptr;
};

QTEST_MAIN(TestGlWindow)
#include "test_gl_window.moc"
