// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvane/skin_layout_page.h"

#include <string>

#include "platform/controls.h"
#include "platform/picture_box.h"
#include "view/camera_ray.h"
#include "view/model_view.h"
#include "view/view_slots.h"

namespace {
// The line of text over the picture.
constexpr int LINE_HEIGHT = 16;
}  // namespace

// The picture starts under the line at a small size until the first size event places both.
SkinLayoutPage::SkinLayoutPage(Widget* parent, int pictureId) : ChildWindow(parent) {
  line = new Label(this, 5, 2, 600, LINE_HEIGHT - 2, "No Model.");
  picture = new PictureBox(this, 0, LINE_HEIGHT, 300, 60, pictureId);
}

int SkinLayoutPage::handleEvent(const Event& event) {
  if (event.type != EV_SIZE) return 0;
  // Sizes clamp at 0, so a page 8 pixels wide gives the line no width rather than a negative one.
  line->move(5, 2, event.width > 10 ? event.width - 10 : 0, LINE_HEIGHT - 2);
  picture->move(0, LINE_HEIGHT, event.width, event.height > LINE_HEIGHT ? event.height - LINE_HEIGHT : 0);
  return 1;
}

void SkinLayoutPage::refresh(const ModelView& view) {
  shown_t now;
  now.model = view.model(0);
  // A pick means nothing on another model.
  if (!drawn_ || now.model != shown_.model) selected_ = -1;
  now.skin = view.picture(skin_texture_slot(0));
  now.frame = view.currentFrame;
  now.hidden = view.hiddenObjects[0];
  now.selected = selected_;
  camera_eye({view.rotationX, view.rotationY, view.panX, view.panY, view.distance}, now.eye);
  // The whole snapshot, eye included, must match for nothing to be redrawn; turning the camera
  // changes the eye and so redraws.
  if (drawn_ && now == shown_) return;
  shown_ = now;
  drawn_ = true;
  // Kept beside the picture so triangleAt answers from what was drawn, not from the model as it is
  // now.
  triangles_ = now.model ? skin_layout_triangles(*now.model) : std::vector<skin_layout_triangle_t>{};
  hidden_ = now.hidden;

  image_t out;
  if (now.model) {
    skin_layout_options_t options;
    if (now.skin) options.width = now.skin->width, options.height = now.skin->height;
    options.skin = now.skin;
    options.frame = now.frame;
    options.hidden = now.hidden;
    options.eye[0] = now.eye[0], options.eye[1] = now.eye[1], options.eye[2] = now.eye[2], options.eye[3] = 1;
    if (selected_ >= 0) options.highlighted = {selected_};
    // A failed draw leaves an empty picture with width 0, which describe reports as no skin size.
    if (!skin_layout_draw(*now.model, options, out)) out = image_t{};
  }
  width_ = out.width;
  height_ = out.height;
  picture->setPicture(out);
  describe(now.model);
}

void SkinLayoutPage::describe(const mdx_model_t* model) {
  std::string text;
  if (!model) {
    text = "No Model.";
  } else if (width_ <= 0) {
    text = "The model gives no skin size and has no skin.";
  } else if (selected_ >= 0 && size_t(selected_) < triangles_.size()) {
    // Numbers are shown from 1: triangle 0 of object 0 reads "Triangle 1 of object 1".
    text = "Triangle " + std::to_string(selected_ + 1) + " of object " +
           std::to_string(triangles_[size_t(selected_)].object + 1) + ", highlighted on the model.";
  } else {
    text = std::to_string(width_) + " x " + std::to_string(height_) + ", " + std::to_string(triangles_.size()) +
           " triangles. Click one here or on the model to find it in the other.";
  }
  line->setText(text);
}

int SkinLayoutPage::triangleAt(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return -1;
  // The middle of the pixel clicked.
  return skin_layout_pick(triangles_, hidden_, width_, height_, float(x) + 0.5f, float(y) + 0.5f);
}

void SkinLayoutPage::select(int triangle) {
  // An out-of-range triangle becomes -1 rather than being stored.
  selected_ = triangle >= 0 && size_t(triangle) < triangles_.size() ? triangle : -1;
}

void SkinLayoutPage::showSelected() {
  if (selected_ < 0 || size_t(selected_) >= triangles_.size()) return;
  const skin_layout_triangle_t& t = triangles_[size_t(selected_)];
  // Scrolls to the first corner's texture coordinates in picture pixels: s = 0.5 on a 256-wide
  // picture gives x = 128.
  picture->showPixel(int(t.s[0] * float(width_)), int(t.t[0] * float(height_)));
}
