// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two GL window backends have in common; private to platform/.
#include "platform/gl_framebuffer.h"

class GlWindow;

class GlBackend {
public:
  virtual ~GlBackend() = default;
  virtual bool isOffscreen() const = 0;
  virtual bool hasContext() const = 0;
  // Makes the context current with the window's framebuffer bound.
  virtual bool makeCurrent() = 0;
  // Shows the picture draw has just rendered.
  virtual void present() = 0;
  // True when present() has the toolkit draw the picture itself, later,
  // through GlWindow::paintPicture: redraw then need not draw it first.
  virtual bool drawsWhenPresented() const { return false; }
  // False while a picture drawn now could not be shown (a window not on
  // screen yet, or no longer).
  virtual bool canShow() const { return true; }
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual void resize(int /*width*/, int /*height*/) {}
  // Offscreen: draws with `samples` per pixel from now on (1: one, as
  // before); the count had. The picture is read after resolve().
  virtual int setSamples(int /*samples*/) { return 1; }
  virtual void resolve() {}
  // The context's lookup of GL functions, for framebuffers of the window's own.
  virtual GlFramebuffer::Lookup lookup() const = 0;

  static GlBackend* createOffscreen(GlWindow* owner, int width, int height);
  static GlBackend* createOnscreen(GlWindow* owner);
};
