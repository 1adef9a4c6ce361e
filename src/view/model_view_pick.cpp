// SPDX-License-Identifier: GPL-3.0-or-later
// Which triangle of a model a click in the view lands on, and the triangles
// drawn highlighted over the picture: the view's side of the skin layout.
#include <GL/gl.h>

#include "model/skin_layout.h"
#include "view/camera_ray.h"
#include "view/model_view.h"

namespace {

const std::vector<int> NONE;

bool valid_slot(int slot) { return slot >= 0 && slot < MODEL_SLOTS; }

// The highlight: a see-through yellow, with its edges drawn solid.
constexpr float FILL[4] = {1, 1, 0, 0.45f};
constexpr float EDGE[4] = {1, 1, 0, 1};

}  // namespace

int ModelView::pickTriangle(int slot, int x, int y) const {
  const mdx_model_t* m = model(slot);
  if (!m || !frameShown(m)) return -1;
  // Client pixels: the view's own size in them, whatever the screen's scale.
  const int w = clientWidth() > 0 ? clientWidth() : viewWidth();
  const int h = clientHeight() > 0 ? clientHeight() : viewHeight();
  const camera_pose_t pose{rotationX, rotationY, panX, panY, distance};
  float origin[3], direction[3];
  if (!camera_pixel_ray(pose, w, h, float(x), float(y), origin, direction)) return -1;
  const bool blend = hasFlag(VIEW_INTERPOLATE);
  return skin_layout_pick_ray(*m, skin_layout_triangles(*m), hiddenObjects[slot], currentFrame,
                              blend ? nextFrame : currentFrame, blend ? frameFraction : 0.0f, origin, direction);
}

void ModelView::setHighlight(int slot, const std::vector<int>& triangles) {
  if (valid_slot(slot)) highlights_[slot] = triangles;
}

const std::vector<int>& ModelView::highlight(int slot) const { return valid_slot(slot) ? highlights_[slot] : NONE; }

void ModelView::drawHighlights() {
  for (int slot = 0; slot < MODEL_SLOTS; ++slot) {
    const mdx_model_t* m = models[slot].get();
    if (!m || highlights_[slot].empty() || !frameShown(m)) continue;
    const std::vector<skin_layout_triangle_t> triangles = skin_layout_triangles(*m);
    const bool blend = hasFlag(VIEW_INTERPOLATE);
    const std::vector<mdx_vertex_t>& a = m->frames[size_t(currentFrame)].verts;
    const std::vector<mdx_vertex_t>& b = m->frames[size_t(blend ? nextFrame : currentFrame)].verts;
    const float f = blend ? frameFraction : 0.0f;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // Seen through the model: a triangle picked on the skin may face away.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int pass = 0; pass < 2; ++pass) {
      glPolygonMode(GL_FRONT_AND_BACK, pass == 0 ? GL_FILL : GL_LINE);
      glColor4fv(pass == 0 ? FILL : EDGE);
      glBegin(GL_TRIANGLES);
      for (int n : highlights_[slot]) {
        if (n < 0 || size_t(n) >= triangles.size()) continue;
        // skin_layout_triangles keeps only corners every frame has.
        for (int32_t v : triangles[size_t(n)].vertex) {
          const size_t i = size_t(v);
          glVertex3f(a[i].pos[0] + f * (b[i].pos[0] - a[i].pos[0]), a[i].pos[1] + f * (b[i].pos[1] - a[i].pos[1]),
                     a[i].pos[2] + f * (b[i].pos[2] - a[i].pos[2]));
        }
      }
      glEnd();
    }
    glPopAttrib();
  }
}
