// SPDX-License-Identifier: GPL-3.0-or-later
// Offscreen backend: a compatibility-profile context on Mesa's surfaceless
// EGL platform rendering into a framebuffer object. Needs no display server.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>

#include "platform/gl_backend.h"
#include "platform/gl_framebuffer.h"
#include "platform/gl_window.h"

namespace {

// One display for the whole process; initialised on first use and kept, since
// bringing the software renderer up again for every window is slow.
EGLDisplay surfaceless_display() {
  // The lambda runs once, at the first call, under C++'s thread-safe static initialisation. Every
  // failure yields EGL_NO_DISPLAY, and that result is kept as well, so later windows do not retry.
  static EGLDisplay display = [] {
    // Querying EGL_NO_DISPLAY returns the client extensions. A null result means there are none,
    // so the platform-display entry point cannot be looked up.
    const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!exts) return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
    return d;
  }();
  return display;
}

class EglBackend : public GlBackend {
public:
  // Construction itself cannot fail. When any step of init fails, the framebuffer is never created
  // and hasContext stays false.
  EglBackend(int width, int height) { init(width, height); }

  ~EglBackend() override {
    if (context_ == EGL_NO_CONTEXT) return;
    // The framebuffer's names belong to this context, so the context must be current to delete
    // them. The context is then released before it is destroyed.
    if (makeCurrent()) framebuffer_.destroy();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }

  bool isOffscreen() const override { return true; }
  // Drawing goes through framebuffer_, so a context counts only once its framebuffer was created.
  bool hasContext() const override { return framebuffer_.ok(); }

  bool makeCurrent() override {
    if (context_ == EGL_NO_CONTEXT) return false;
    // The context switch is skipped when this context is already current. The framebuffer is bound
    // either way, because a resolve or a target may have bound another one since.
    if (eglGetCurrentContext() != context_ &&
        !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
      return false;
    framebuffer_.bind();
    return true;
  }

  // Nothing is shown offscreen. The flush only makes the queued commands run before the picture is
  // read.
  void present() override { glFlush(); }
  int pixelWidth() const override { return framebuffer_.width(); }
  int pixelHeight() const override { return framebuffer_.height(); }

  void resize(int width, int height) override {
    if (framebuffer_.ok() && makeCurrent()) framebuffer_.resize(width, height);
  }

  int setSamples(int samples) override {
    // When nothing can change, the count in effect is returned, so callers still learn it.
    if (!framebuffer_.ok() || !makeCurrent()) return framebuffer_.samples();
    return framebuffer_.setSamples(samples);
  }

  void resolve() override { framebuffer_.resolve(); }

  GlFramebuffer::Lookup lookup() const override {
    return [](const char* name) { return reinterpret_cast<GlFramebuffer::Proc>(eglGetProcAddress(name)); };
  }

private:
  void init(int width, int height) {
    display_ = surfaceless_display();
    if (display_ == EGL_NO_DISPLAY) return;
    const char* exts = eglQueryString(display_, EGL_EXTENSIONS);
    // Without EGL_KHR_surfaceless_context a context cannot be made current with no surface, and
    // every makeCurrent here relies on that.
    if (!exts || !std::strstr(exts, "EGL_KHR_surfaceless_context")) return;
    if (!eglBindAPI(EGL_OPENGL_API)) return;

    // Surfaceless configs have no window or pbuffer bits: ask for none.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // When no config matches, EGL_KHR_no_config_context still allows a context without one. The
    // framebuffer object supplies the colour and depth buffers either way.
    if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
      if (!std::strstr(exts, "EGL_KHR_no_config_context")) return;
      config = nullptr;  // EGL_NO_CONFIG_KHR
    }
    // No version asked: Mesa then gives its newest compatibility profile,
    // which keeps the fixed-function pipeline the drawing relies on.
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
    // Retries with no attributes, taking whatever profile the driver gives by default.
    if (context_ == EGL_NO_CONTEXT) context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) return;
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return;
    // If create fails, hasContext is false although context_ exists; the destructor still frees
    // the context.
    framebuffer_.create(lookup(), width, height);
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  GlFramebuffer framebuffer_;
};

}  // namespace

GlBackend* GlBackend::createOffscreen(GlWindow*, int width, int height) {
  return new EglBackend(width, height);
}
