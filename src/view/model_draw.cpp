#include "view/model_draw.h"

#include <GL/gl.h>

#include <type_traits>

static_assert(std::is_same_v<GLuint, unsigned>, "the index buffers go out as GL_UNSIGNED_INT");
static_assert(sizeof(DrawArrays::Vertex) == 8 * sizeof(GLfloat), "the corners go out as GL_T2F_N3F_V3F");

// The whole model goes out in one glDrawElements over the arrays
// (view/draw_arrays.h).
void ModelDrawer::sendTriangles() {
  const std::vector<unsigned>& indices = arrays_.indices();
  if (indices.empty()) return;
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glInterleavedArrays(GL_T2F_N3F_V3F, 0, arrays_.vertices().data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
  glPopClientAttrib();
}

void ModelDrawer::draw(const mdx_model_t* model, int a, int b, float fraction, bool interpolate) {
  if (interpolate)
    drawBlend(model, a, b, fraction);
  else
    drawFrame(model, a);
}

void ModelDrawer::drawFrame(const mdx_model_t* model, int k) {
  if (arrays_.buildFrame(model, k)) sendTriangles();
}

void ModelDrawer::drawBlend(const mdx_model_t* model, int a, int b, float f) {
  if (arrays_.buildBlend(model, a, b, f)) sendTriangles();
}
