// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl_window.h"

#include <GL/gl.h>

#include <cstring>

#include "image/image.h"
#include "platform/gl_backend.h"
#include "platform/gl_framebuffer.h"

GlWindow::GlWindow(int width, int height) : Widget(nullptr) {
  Widget::move(0, 0, width, height);
  backend_.reset(GlBackend::createOffscreen(this, width, height));
}

GlWindow::~GlWindow() = default;

void GlWindow::redraw() {
  if (!makeCurrent()) return;
  // A target's picture is read, not shown, so it is drawn whether or not
  // the window is on screen.
  if (target_) {
    draw();
    return;
  }
  if (!backend_->canShow()) {
    drawHidden();
    return;
  }
  if (backend_->drawsWhenPresented()) {
    // The toolkit draws the picture at its next paint; what a draw leaves
    // behind for later work is set now, as it would have been.
    drawHidden();
    backend_->present();
    return;
  }
  draw();
  backend_->present();
}

void GlWindow::paintPicture() {
  // While a target is drawn the window keeps the picture it has.
  if (target_ || !backend_->hasContext()) return;
  draw();
}

void GlWindow::draw() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GlWindow::isOffscreen() const { return backend_->isOffscreen(); }
bool GlWindow::hasContext() const { return backend_->hasContext(); }
bool GlWindow::makeCurrent() {
  if (!backend_->hasContext() || !backend_->makeCurrent()) return false;
  if (target_) target_->bind();
  return true;
}
int GlWindow::viewWidth() const { return target_ ? target_->width() : backend_->pixelWidth(); }
int GlWindow::viewHeight() const { return target_ ? target_->height() : backend_->pixelHeight(); }

bool GlWindow::beginOffscreenTarget(int width, int height, int samples) {
  endOffscreenTarget();
  if (width <= 0 || height <= 0 || !makeCurrent()) return false;
  auto target = std::make_unique<GlFramebuffer>();
  if (!target->create(backend_->lookup(), width, height)) {
    target->destroy();
    makeCurrent();
    return false;
  }
  target_ = std::move(target);
  target_->setSamples(samples > 1 ? samples : 1);
  return true;
}

void GlWindow::endOffscreenTarget() {
  if (!target_) return;
  // Deleting the bound framebuffer puts the window's own back in its place.
  if (backend_->makeCurrent()) target_->destroy();
  target_.reset();
  makeCurrent();
}

void GlWindow::resizeOffscreen(int width, int height) {
  if (!backend_->isOffscreen()) return;
  Widget::move(0, 0, width, height);
  backend_->resize(width, height);
}

int GlWindow::setSamples(int samples) {
  if (!makeCurrent()) return 1;
  if (target_) return target_->setSamples(samples > 1 ? samples : 1);
  return backend_->setSamples(samples > 1 ? samples : 1);
}

bool GlWindow::readPixels(image_t& out, bool alpha) {
  if (!makeCurrent()) return false;
  const bool framebuffer = isOffscreen() || target_;
  // On screen the toolkit may have drawn over or replaced the window's own
  // framebuffer since: the picture is drawn again.
  if (!framebuffer) draw();
  const int w = viewWidth(), h = viewHeight();
  if (w <= 0 || h <= 0) return false;
  const size_t channels = alpha ? 4 : 3;
  image_t img;
  img.width = w;
  img.height = h;
  img.bpp = alpha ? 32 : 24;
  img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * channels);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Drop errors left by the drawing so only the read's own are seen.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
  if (target_)
    target_->resolve();
  else
    backend_->resolve();
  // The view's brightness scales stay in the pixel-transfer state for the
  // next texture upload; the read must show the picture as drawn.
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPixelTransferf(GL_RED_SCALE, 1);
  glPixelTransferf(GL_GREEN_SCALE, 1);
  glPixelTransferf(GL_BLUE_SCALE, 1);
  glReadPixels(0, 0, w, h, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, img.pixels.data());
  glPopAttrib();
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  const bool read = glGetError() == GL_NO_ERROR;
  // The drawing goes on in the multisampled framebuffer, not the resolved one.
  if (framebuffer) makeCurrent();
  if (!read) return false;
  // OpenGL's rows run bottom-up; images run top-down.
  const size_t stride = static_cast<size_t>(w) * channels;
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = img.pixels.data() + static_cast<size_t>(y) * stride;
    uint8_t* b = img.pixels.data() + static_cast<size_t>(h - 1 - y) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  out = std::move(img);
  return true;
}
