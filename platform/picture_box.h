// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture shown at its own size in a box that scrolls when the picture is
// larger; a left click on the picture sends an action event with the
// picture's pixel in x and y (x right, y down from its top-left corner).
#include "image/image.h"
#include "platform/widget.h"

class PictureBox : public Widget {
public:
  PictureBox(Widget* parent, int x, int y, int w, int h, int id);
  // A 24- or 32-bit picture; where it is see-through a grey chequer board
  // shows. Another depth or an empty picture shows nothing.
  void setPicture(const image_t& picture);
  int pictureWidth() const { return width_; }
  int pictureHeight() const { return height_; }
  // Scrolls as little as it takes to bring picture pixel (x, y) into sight.
  void showPixel(int x, int y);
  // The picture pixel of the last click, which its action event also carries.
  int clickX() const { return clickX_; }
  int clickY() const { return clickY_; }
  // The Qt widget the picture is drawn on (inside the scrolling box).
  QWidget* pictureWidget() const;

private:
  int width_ = 0, height_ = 0;
  int clickX_ = -1, clickY_ = -1;
};
