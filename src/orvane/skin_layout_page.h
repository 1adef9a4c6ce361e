// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Skin Layout" page: the main model's skin flat at its own size (the
// header's skin size without one) with every triangle's texture coordinates
// drawn over it (model/skin_layout.h) as the view shows the model: the frame
// on show, the sub-objects hidden, the faces turned from the camera fainter,
// the picked triangle filled.
#include <vector>

#include "model/skin_layout.h"
#include "platform/window.h"

class Label;
class ModelView;
class PictureBox;

class SkinLayoutPage : public ChildWindow {
public:
  // pictureId: the id the picture's clicks send.
  SkinLayoutPage(Widget* parent, int pictureId);
  // Size events: the picture fills the page under the line of text.
  int handleEvent(const Event& event) override;

  // Draws the layout again when what it shows has changed since it was last
  // drawn (cheap to call after every picture of the view).
  void refresh(const ModelView& view);
  // The next refresh draws whatever it finds (a new main model).
  void invalidate() { drawn_ = false; }
  // The triangle (as skin_layout_triangles numbers them) under picture
  // pixel (x, y) as last drawn, -1 for none.
  int triangleAt(int x, int y) const;
  // The triangle picked, filled on the layout and named on the line; -1 for
  // none. The next refresh shows it.
  void select(int triangle);
  int selected() const { return selected_; }
  // Scrolls the picture to the picked triangle.
  void showSelected();

  PictureBox* picture = nullptr;
  Label* line = nullptr;

private:
  // What the picture was drawn from.
  struct shown_t {
    const mdx_model_t* model = nullptr;
    const image_t* skin = nullptr;
    int frame = 0, selected = -1;
    unsigned hidden = 0;
    float eye[3] = {};
    bool operator==(const shown_t&) const = default;
  };
  void describe(const mdx_model_t* model);

  shown_t shown_;
  bool drawn_ = false;
  int selected_ = -1;
  int width_ = 0, height_ = 0;  // of the picture drawn
  unsigned hidden_ = 0;
  std::vector<skin_layout_triangle_t> triangles_;
};
