// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A framebuffer object to draw into instead of a window's own buffers: an
// RGBA colour buffer and a depth buffer of one size, multisampled on request
// and resolved into a plain one before the picture is read. Both GL window
// backends draw through it: the offscreen one always, the on-screen one while
// it draws a picture of another size (GlWindow::beginOffscreenTarget).
//
// It lives in the context current at create(); every call needs that
// context current.
#include <functional>
#include <memory>

class GlFramebuffer {
public:
  using Proc = void (*)();
  // The context's function lookup (eglGetProcAddress, QOpenGLContext's).
  using Lookup = std::function<Proc(const char*)>;

  GlFramebuffer();
  ~GlFramebuffer();  // forgets the names; destroy() deletes them
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;

  // False when the renderer has no framebuffer objects or refuses the size.
  bool create(const Lookup& lookup, int width, int height);
  void destroy();
  bool ok() const { return ok_; }

  bool resize(int width, int height);
  // Anti-aliases what is drawn from now on with `samples` per pixel (1:
  // none); the count had, which the renderer may make fewer.
  int setSamples(int samples);
  // Makes the drawing go here (the multisampled buffers when sampling).
  void bind();
  // Resolves the multisampled picture and binds the plain one for reading;
  // bind() again before drawing on.
  void resolve();

  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

private:
  struct Functions;
  bool attach(unsigned framebuffer, unsigned color, unsigned depth, int samples);
  void storage(unsigned renderbuffer, unsigned format, int samples);
  bool allocateMultisample();
  void dropMultisample();

  std::unique_ptr<Functions> gl_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int samples_ = 1;
  int width_ = 1, height_ = 1;
  bool ok_ = false;
};
