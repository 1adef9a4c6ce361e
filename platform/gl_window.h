#pragma once
// An OpenGL window: a compatibility-profile context (the drawing is OpenGL 1.1
// immediate mode), RGBA, double-buffered, 24 colour bits, 16 depth bits.
// Two backends: a child widget on screen (Qt), or an offscreen framebuffer on
// Mesa's EGL surfaceless platform, which needs no display server at all.
//
// The context is not guaranteed to stay current between draws (on screen Qt
// makes its own contexts current to compose the window): call makeCurrent
// before any OpenGL call made outside draw.
#include <memory>

#include "platform/widget.h"

class image_t;
class GlBackend;

class GlWindow : public Widget {
public:
  // On-screen child window of parent. Its context comes into being when the
  // widget is first shown; until then hasContext is false and redraw only
  // asks for a paint.
  explicit GlWindow(Widget* parent);
  // Offscreen window of the given size, for the command-line tool and tests.
  GlWindow(int width, int height);
  ~GlWindow() override;

  // Makes the context current, calls draw, then swaps (shows) the picture.
  // Does nothing without a context.
  void redraw() override;
  // Renders the scene into the current context.
  virtual void draw();

  bool isOffscreen() const;
  // False when no OpenGL context could be had.
  bool hasContext() const;
  bool makeCurrent();
  // Size of the drawing surface in pixels (the viewport of draw).
  int viewWidth() const;
  int viewHeight() const;
  // Offscreen: changes the framebuffer size.
  void resizeOffscreen(int width, int height);
  // The picture last drawn, 24-bit RGB, row 0 the top row.
  bool readPixels(image_t& out);

protected:
  // Called with the context current when an on-screen context has just been
  // created (after construction). Offscreen contexts exist from the start.
  virtual void initializeContext() {}

private:
  std::unique_ptr<GlBackend> backend_;
  friend class GlBackend;
};

// Asks Qt for compatibility-profile contexts everywhere; call before the
// QApplication is made so the window's own contexts can share with ours.
void gl_set_default_surface_format();
