// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the viewer's start is measured against: a bare Qt program that
// opens one 690x550 OpenGL window, clears it once and quits. Right after the
// first swap it writes "first-frame NANOSECONDS" (CLOCK_MONOTONIC) on
// standard error, as the viewer does under ORVANE_QUIT_AFTER_FIRST_FRAME.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {

class ClearOnce : public QWindow {
public:
  ClearOnce() {
    setSurfaceType(QSurface::OpenGLSurface);
    resize(690, 550);
  }

protected:
  void exposeEvent(QExposeEvent*) override {
    if (!isExposed() || done_) return;
    if (!context_.isValid()) {
      context_.setFormat(requestedFormat());
      if (!context_.create()) {
        std::fprintf(stderr, "bare window: no OpenGL context\n");
        QCoreApplication::exit(1);
        return;
      }
    }
    if (!context_.makeCurrent(this)) return;
    QOpenGLFunctions* gl = context_.functions();
    gl->glClearColor(0.2f, 0.3f, 0.4f, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    context_.swapBuffers(this);
    done_ = true;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "first-frame %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
    QCoreApplication::quit();
  }

private:
  QOpenGLContext context_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ClearOnce window;
  window.show();
  return app.exec();
}
