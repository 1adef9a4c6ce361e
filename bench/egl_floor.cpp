// SPDX-License-Identifier: GPL-3.0-or-later
// The floor under `orvane-tool render`: the least a program can do for the
// same picture. It makes the same context (Mesa's surfaceless EGL platform,
// compatibility profile, a framebuffer object), draws one triangle and reads
// the picture back. tools/bench-render.sh runs it beside the tool.
//   orvane-egl-floor WIDTH HEIGHT
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Makes a surfaceless context, draws one triangle into a framebuffer object, reads it back and
// checks the centre pixel; the exit status is 1 on any failure before that check or when the check
// fails.
int main(int argc, char** argv) {
  // Both sizes come from the command line only when two arguments follow the program name;
  // otherwise the picture is 256 x 256.
  const int w = argc > 2 ? std::atoi(argv[1]) : 256, h = argc > 2 ? std::atoi(argv[2]) : 256;
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The platform display entry point is an extension, so it is looked up at run time; without it
  // the display stays null and the program exits with 1.
  EGLDisplay display = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : nullptr;
  if (!display || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return 1;
  // A surface type of 0 asks for no window or pbuffer, since all drawing goes into the framebuffer
  // object.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                  EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // When no configuration matches, config is left null and the context is still tried with it; a
  // failure then shows at the next check.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return 1;

  auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
  auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
  auto genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
  auto bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
  auto renderbufferStorage =
      reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
  auto framebufferRenderbuffer =
      reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
  // rb[0] takes the colour (RGBA8) and rb[1] the 24-bit depth, both w x h.
  GLuint fbo = 0, rb[2] = {0, 0};
  genFramebuffers(1, &fbo);
  genRenderbuffers(2, rb);
  bindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  bindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  bindFramebuffer(GL_FRAMEBUFFER, fbo);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  glViewport(0, 0, w, h);

  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With no matrices set, the vertices are clip coordinates, so the triangle from -0.5 to 0.5
  // covers the picture's centre.
  glBegin(GL_TRIANGLES);
  glColor3f(1, 0.5f, 0);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0, 0.5f);
  glEnd();
  // Four bytes a pixel: at 256 x 256 that is 262,144 bytes.
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The centre must be the triangle's, or the floor drew nothing.
  const unsigned char* centre = &pixels[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
  // The triangle's red is 1.0, read back as 255, while the clear colour gives 0; at 256 x 256 the
  // centre's red is byte (128 * 256 + 128) * 4 = 131,584.
  if (centre[0] != 255) {
    std::fprintf(stderr, "orvane-egl-floor: nothing drawn\n");
    return 1;
  }
  // The context is released from the thread before it is destroyed.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, context);
  eglTerminate(display);
  return 0;
}
