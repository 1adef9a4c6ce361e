#include "model/mdx_draw.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// One vertex as GL_T2F_N3F_V3F lays it out.
struct draw_vertex_t {
  float s, t;
  float nx, ny, nz;
  float x, y, z;
};

struct draw_run_t {
  GLenum mode;
  GLint first;
  GLsizei count;
};

// Every vertex of the command list goes into one scratch array and each strip
// or fan is then one glDrawArrays from it: the values reaching OpenGL are the
// ones glTexCoord/glNormal/glVertex would send, in the same order, with a
// fraction of the calls. Kept between pictures so it is allocated once.
std::vector<draw_vertex_t> scratch_vertices;
std::vector<draw_run_t> scratch_runs;

bool frame_ok(const mdx_model_t* model, int k) {
  return model && k >= 0 && static_cast<size_t>(k) < model->frames.size();
}

// Walks the command list up to its 0 count word, calling emit(vertex index,
// s, t) for each corner. A command that would run past the list's end or name
// a vertex the frames lack ends the walk; the reader refuses such files, this
// only keeps a model built by other code from reading out of bounds.
template <class Emit>
void walk_commands(const mdx_model_t* model, size_t num_verts, Emit&& emit) {
  scratch_vertices.clear();
  scratch_runs.clear();
  const std::vector<int32_t>& words = model->glcmds;
  size_t i = 0;
  while (i < words.size()) {
    const int32_t count = words[i];
    if (count == 0) break;
    // Skip the count and the word after it.
    if (words.size() - i < 2) break;
    i += 2;
    const size_t n = count > 0 ? static_cast<size_t>(count) : static_cast<size_t>(-static_cast<int64_t>(count));
    if (n > (words.size() - i) / 3) break;
    const GLint first = static_cast<GLint>(scratch_vertices.size());
    for (size_t c = 0; c < n; ++c, i += 3) {
      const int32_t index = words[i + 2];
      if (index < 0 || static_cast<size_t>(index) >= num_verts) {
        scratch_vertices.resize(static_cast<size_t>(first));
        return;
      }
      emit(static_cast<size_t>(index), mdx_word_float(words[i]), mdx_word_float(words[i + 1]));
    }
    scratch_runs.push_back({count > 0 ? GLenum(GL_TRIANGLE_STRIP) : GLenum(GL_TRIANGLE_FAN), first,
                            static_cast<GLsizei>(n)});
  }
}

void send_runs() {
  if (scratch_runs.empty()) return;
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glInterleavedArrays(GL_T2F_N3F_V3F, 0, scratch_vertices.data());
  for (const draw_run_t& run : scratch_runs) glDrawArrays(run.mode, run.first, run.count);
  glPopClientAttrib();
}

}  // namespace

void mdx_draw_model(const mdx_model_t* model, int a, int b, float fraction) {
  if (mdx_interpolate)
    mdx_draw_blend(model, a, b, fraction);
  else
    mdx_draw_frame(model, a);
}

void mdx_draw_frame(const mdx_model_t* model, int k) {
  if (!frame_ok(model, k)) return;
  const std::vector<mdx_vertex_t>& verts = model->frames[static_cast<size_t>(k)].verts;
  walk_commands(model, verts.size(), [&](size_t index, float s, float t) {
    const mdx_vertex_t& v = verts[index];
    // Normals are stored in file axes; the view's are (x, z, -y).
    scratch_vertices.push_back({s, t, v.normal[0], v.normal[2], -v.normal[1], v.pos[0], v.pos[1], v.pos[2]});
  });
  send_runs();
}

void mdx_draw_blend(const mdx_model_t* model, int a, int b, float f) {
  if (!frame_ok(model, a) || !frame_ok(model, b)) return;
  const std::vector<mdx_vertex_t>& va = model->frames[static_cast<size_t>(a)].verts;
  const std::vector<mdx_vertex_t>& vb = model->frames[static_cast<size_t>(b)].verts;
  const size_t num_verts = va.size() < vb.size() ? va.size() : vb.size();
  const float g = 1.0f - f;
  walk_commands(model, num_verts, [&](size_t index, float s, float t) {
    const mdx_vertex_t& p = va[index];
    const mdx_vertex_t& q = vb[index];
    scratch_vertices.push_back({s, t, g * p.normal[0] + f * q.normal[0], g * p.normal[2] + f * q.normal[2],
                                -(g * p.normal[1] + f * q.normal[1]), p.pos[0] + f * (q.pos[0] - p.pos[0]),
                                p.pos[1] + f * (q.pos[1] - p.pos[1]), p.pos[2] + f * (q.pos[2] - p.pos[2])});
  });
  send_runs();
}
