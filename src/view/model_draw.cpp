// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/model_draw.h"

#include <GL/gl.h>

#include <type_traits>

#include "view/hit_boxes.h"

// glDrawElements and glInterleavedArrays read the vectors' memory directly, so any size mismatch
// would misread every index and corner.
static_assert(std::is_same_v<GLuint, unsigned>, "the index buffers go out as GL_UNSIGNED_INT");
static_assert(sizeof(DrawArrays::Vertex) == 8 * sizeof(GLfloat), "the corners go out as GL_T2F_N3F_V3F");

// The whole model goes out in one glDrawElements over the arrays
// (view/draw_arrays.h).
void ModelDrawer::sendTriangles() {
  const std::vector<unsigned>& indices = arrays_.indices();
  // Returns early when every sub-object is hidden or the list is empty.
  if (indices.empty()) return;
  // The push and pop keep the arrays that glInterleavedArrays enables from staying on for later
  // drawing.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glInterleavedArrays(GL_T2F_N3F_V3F, 0, arrays_.vertices().data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
  glPopClientAttrib();
}

void ModelDrawer::draw(const mdx_model_t* model, int a, int b, float fraction, bool interpolate, unsigned hidden) {
  // Without interpolation, b and fraction play no part.
  if (interpolate)
    drawBlend(model, a, b, fraction, hidden);
  else
    drawFrame(model, a, hidden);
}

void ModelDrawer::drawFrame(const mdx_model_t* model, int k, unsigned hidden) {
  // A frame that fails to build draws nothing.
  if (arrays_.buildFrame(model, k, hidden)) sendTriangles();
}

void ModelDrawer::drawBlend(const mdx_model_t* model, int a, int b, float f, unsigned hidden) {
  if (arrays_.buildBlend(model, a, b, f, hidden)) sendTriangles();
}

void ModelDrawer::drawHitBoxes(const mdx_model_t* model, int a, int b, float fraction, bool interpolate,
                               unsigned hidden) {
  const int objects = hit_box_objects(model);
  if (objects == 0) return;
  // Without the depth test the boxes show through the model in the filled
  // modes too: a box hidden inside its part would tell nothing.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
  // The enable, current and line bits pushed above cover every change below, so glPopAttrib
  // restores colour, line width and these switches.
  glDisable(GL_DEPTH_TEST);
  // With lighting and texturing off, the lines take the flat colour set by glColor3fv.
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glLineWidth(1.0f);
  for (int o = 0; o < objects; ++o) {
    if (hidden >> o & 1u) continue;
    view_box_t box;
    // Without interpolation this asks for frame a blended with itself at 0. An object with no box
    // in these frames is skipped.
    if (!hit_box_view(model, o, a, interpolate ? b : a, interpolate ? fraction : 0.0f, &box)) continue;
    const float* lo = box.min;
    const float* hi = box.max;
    glColor3fv(hit_box_colour(o));
    glBegin(GL_LINES);
    // Four edges along each axis.
    for (int axis = 0; axis < 3; ++axis) {
      // u and v are the other two axes: for axis 0 they are 1 and 2.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      // The two corner bits choose lo or hi on u and v, and each choice gives one edge from lo to
      // hi along the axis. Three axes of four edges make the box's twelve edges, 24 vertices.
      for (int corner = 0; corner < 4; ++corner) {
        float p[3];
        p[u] = corner & 1 ? hi[u] : lo[u];
        p[v] = corner & 2 ? hi[v] : lo[v];
        p[axis] = lo[axis];
        glVertex3fv(p);
        p[axis] = hi[axis];
        glVertex3fv(p);
      }
    }
    glEnd();
  }
  glPopAttrib();
}
