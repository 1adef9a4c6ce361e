// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines of text drawn into pictures (the contact sheet's labels) with the
// system's sans-serif font: found through fontconfig, drawn by FreeType with
// its own anti-aliasing. No Qt and no OpenGL, so the offscreen tool keeps
// its lean link.
#include <cstdint>
#include <memory>
#include <string>

#include "image/image.h"

class LabelText {
public:
  // Opens the font at `pixels` pixels per em; ok() tells whether one was found.
  explicit LabelText(int pixels);
  ~LabelText();
  LabelText(const LabelText&) = delete;
  LabelText& operator=(const LabelText&) = delete;

  bool ok() const;
  // Why no font could be had.
  const std::string& error() const { return error_; }
  // Rows of a line from the top of its box to the baseline, and in all.
  int ascent() const { return ascent_; }
  int lineHeight() const { return lineHeight_; }
  // The width the text takes. Bytes are Latin-1 characters, as archive names
  // are stored.
  int width(const std::string& text);
  // Draws the text with its box's top left corner at x, y into a 24- or
  // 32-bit picture, blending `rgb` by the glyphs' coverage; whatever falls
  // outside x .. x + clip_width - 1 and the picture is left out.
  void draw(image_t& picture, int x, int y, int clip_width, const std::string& text, const uint8_t rgb[3]);

private:
  struct Face;
  std::unique_ptr<Face> face_;
  std::string error_;
  int ascent_ = 0, lineHeight_ = 0;
};
