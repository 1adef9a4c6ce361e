// Offscreen backend: a compatibility-profile context on Mesa's surfaceless
// EGL platform rendering into a framebuffer object. Needs no display server.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "platform/gl_backend.h"
#include "platform/gl_window.h"

namespace {

// Framebuffer-object entry points; core since OpenGL 3.0 but not exported by
// the 1.1-era libGL headers, so fetched at run time.
struct FboFunctions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  // Anti-aliasing only; a renderer without them still draws plainly.
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

  bool load() {
    genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
    deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(eglGetProcAddress("glDeleteFramebuffers"));
    bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
    framebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
    checkFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
    genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
    deleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(eglGetProcAddress("glDeleteRenderbuffers"));
    bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
    renderbufferStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
    renderbufferStorageMultisample = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(
        eglGetProcAddress("glRenderbufferStorageMultisample"));
    blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(eglGetProcAddress("glBlitFramebuffer"));
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer &&
           checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
           renderbufferStorage;
  }
};

// One display for the whole process; initialised on first use and kept, since
// bringing the software renderer up again for every window is slow.
EGLDisplay surfaceless_display() {
  static EGLDisplay display = [] {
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
  EglBackend(int width, int height) : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
    init();
  }

  ~EglBackend() override {
    if (context_ == EGL_NO_CONTEXT) return;
    if (makeCurrent()) {
      if (fbo_) fbo.deleteFramebuffers(1, &fbo_);
      GLuint rbs[2] = {color_, depth_};
      fbo.deleteRenderbuffers(2, rbs);
      dropMultisample();
    }
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }

  bool isOffscreen() const override { return true; }
  bool hasContext() const override { return ok_; }

  bool makeCurrent() override {
    if (context_ == EGL_NO_CONTEXT) return false;
    if (eglGetCurrentContext() != context_ &&
        !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
      return false;
    if (fbo_) fbo.bindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
    return true;
  }

  void present() override { glFlush(); }
  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }

  void resize(int width, int height) override {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    if (ok_ && makeCurrent()) ok_ = allocate() && (samples_ <= 1 || allocateMultisample());
  }

  int setSamples(int samples) override {
    if (!ok_ || samples == samples_ || !makeCurrent()) return samples_;
    dropMultisample();
    samples_ = 1;
    if (samples > 1 && fbo.renderbufferStorageMultisample && fbo.blitFramebuffer) {
      GLint most = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &most);
      if (most > 1) {
        samples_ = samples < most ? samples : most;
        if (!allocateMultisample()) {
          dropMultisample();
          samples_ = 1;
        }
      }
    }
    makeCurrent();
    return samples_;
  }

  void resolve() override {
    if (!msFbo_) return;
    fbo.bindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    fbo.bindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    fbo.blitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    fbo.bindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }

private:
  void init() {
    display_ = surfaceless_display();
    if (display_ == EGL_NO_DISPLAY) return;
    const char* exts = eglQueryString(display_, EGL_EXTENSIONS);
    if (!exts || !std::strstr(exts, "EGL_KHR_surfaceless_context")) return;
    if (!eglBindAPI(EGL_OPENGL_API)) return;

    // Surfaceless configs have no window or pbuffer bits: ask for none.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
      if (!std::strstr(exts, "EGL_KHR_no_config_context")) return;
      config = nullptr;  // EGL_NO_CONFIG_KHR
    }
    // No version asked: Mesa then gives its newest compatibility profile,
    // which keeps the fixed-function pipeline the drawing relies on.
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
    if (context_ == EGL_NO_CONTEXT) context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) return;
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return;
    if (!fbo.load()) return;
    fbo.genFramebuffers(1, &fbo_);
    fbo.genRenderbuffers(1, &color_);
    fbo.genRenderbuffers(1, &depth_);
    ok_ = allocate();
  }

  bool allocate() { return attach(fbo_, color_, depth_, 0); }

  // Gives the colour and depth buffers their storage (multisampled when
  // samples > 0) and makes the framebuffer draw into them.
  bool attach(GLuint framebuffer, GLuint color, GLuint depth, int samples) {
    storage(color, GL_RGBA8, samples);
    storage(depth, GL_DEPTH_COMPONENT24, samples);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
    fbo.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (fbo.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width_, height_);
    return true;
  }

  void storage(GLuint renderbuffer, GLenum format, int samples) {
    fbo.bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 0)
      fbo.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width_, height_);
    else
      fbo.renderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
  }

  // The drawing goes into this one when anti-aliasing; fbo_ then only holds
  // the resolved picture.
  bool allocateMultisample() {
    if (!msFbo_) {
      fbo.genFramebuffers(1, &msFbo_);
      fbo.genRenderbuffers(1, &msColor_);
      fbo.genRenderbuffers(1, &msDepth_);
    }
    return attach(msFbo_, msColor_, msDepth_, samples_);
  }

  void dropMultisample() {
    if (!msFbo_) return;
    fbo.deleteFramebuffers(1, &msFbo_);
    GLuint rbs[2] = {msColor_, msDepth_};
    fbo.deleteRenderbuffers(2, rbs);
    msFbo_ = msColor_ = msDepth_ = 0;
  }

  FboFunctions fbo;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int samples_ = 1;
  int width_, height_;
  bool ok_ = false;
};

}  // namespace

GlBackend* GlBackend::createOffscreen(GlWindow*, int width, int height) {
  return new EglBackend(width, height);
}
