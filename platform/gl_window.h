// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An OpenGL window: a compatibility-profile context (the drawing is OpenGL 1.1
// immediate mode), RGBA, 24 colour bits, 16 depth bits, drawn into a
// framebuffer object. Two backends: a child widget on screen (Qt's
// QOpenGLWidget, composed with the rest of the window by Qt), or an offscreen
// framebuffer on Mesa's EGL surfaceless platform, which needs no display
// server at all.
//
// The offscreen context is made at construction; the on-screen one when the
// window is first shown (hasContext is false until then). The on-screen
// context shares its objects with Qt's own, so texture names must come from
// glGenTextures. The context is not guaranteed to stay current between draws
// (several windows, or Qt's own drawing, may make theirs current): call
// makeCurrent before any OpenGL call made outside draw.
#include <memory>

#include "platform/widget.h"

struct image_t;
class GlBackend;
class GlFramebuffer;

class GlWindow : public Widget {
public:
  // On-screen child window of parent.
  explicit GlWindow(Widget* parent);
  // Offscreen window of the given size, for the command-line tool and tests.
  GlWindow(int width, int height);
  ~GlWindow() override;

  // Makes the context current, calls draw, then shows the picture. Does
  // nothing without a context. While the window is not on screen it calls
  // drawHidden instead: the picture would be thrown away, and the window
  // draws again when it is shown. On screen the picture is drawn at the
  // toolkit's next paint (drawHidden now), so many redraws between two
  // paints cost one draw.
  void redraw() override;
  // The toolkit's paint: draws the window's own picture into its current
  // framebuffer (nothing while an offscreen target is drawn).
  void paintPicture();
  // Renders the scene into the current context.
  virtual void draw();
  // Sets, in the current context, whatever state a draw leaves behind for
  // later work (not the picture itself).
  virtual void drawHidden() {}

  bool isOffscreen() const;
  // False when no OpenGL context could be had.
  bool hasContext() const;
  bool makeCurrent();
  // Size of the drawing surface in pixels (the viewport of draw).
  int viewWidth() const;
  int viewHeight() const;
  // Offscreen: changes the framebuffer size.
  void resizeOffscreen(int width, int height);
  // Offscreen: anti-aliases what is drawn from now on with a multisampled
  // framebuffer of `samples` per pixel (1, the default: none). Returns the
  // count had: the renderer may give fewer, and on screen it is always 1.
  int setSamples(int samples);
  // Draws from now on into a framebuffer of its own of width x height, with
  // `samples` per pixel and an alpha channel, in the window's own context (the
  // same textures and state), until endOffscreenTarget: viewWidth and
  // viewHeight give its size, redraw draws there even while the window is
  // hidden or covered (nothing is shown), readPixels reads it and setSamples
  // sets its samples. The window's own picture is left alone. False, nothing
  // changed, when the renderer has no framebuffer objects or refuses the size.
  bool beginOffscreenTarget(int width, int height, int samples = 1);
  // Back to the window's own surface; does nothing without a target.
  void endOffscreenTarget();
  bool hasOffscreenTarget() const { return target_ != nullptr; }

  // The picture last drawn, 24-bit RGB, row 0 the top row; with alpha,
  // 32-bit RGBA with the alpha channel as drawn. On screen the picture is
  // drawn again into the window's framebuffer and read from there (with a
  // target: read from the target).
  bool readPixels(image_t& out, bool alpha = false);

private:
  std::unique_ptr<GlBackend> backend_;
  std::unique_ptr<GlFramebuffer> target_;
  friend class GlBackend;
};

// Asks Qt for compatibility-profile contexts everywhere; call before the
// QApplication is made so the window's own contexts can share with ours.
void gl_set_default_surface_format();
