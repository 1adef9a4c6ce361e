// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strips and fans of a GL command list, and the triangles each draws in
// OpenGL's own order: the one walk the drawing's arrays and the exports share,
// so that an export holds exactly the triangles the view draws.
#include <cstddef>
#include <cstdint>
#include <vector>

// One strip or fan: `corners` entries of three words each (s and t as float
// bit patterns, then the vertex index), all within the list.
struct mdx_command_t {
  bool fan;
  int32_t object;  // the word after the count: the sub-object it belongs to
  const int32_t* entries;
  size_t corners;
};

// Calls visit(const mdx_command_t&) for each strip and fan up to the 0 count
// word or the list's end. A command that would run past the end ends the
// walk (the reader refuses such lists; this keeps a record built by other
// code from being read out of bounds), as does visit returning false.
template <class Visit>
void mdx_for_each_command(const std::vector<int32_t>& words, Visit&& visit) {
  size_t i = 0;
  while (i < words.size()) {
    const int32_t count = words[i];
    if (count == 0 || words.size() - i < 2) return;
    const size_t n = count > 0 ? static_cast<size_t>(count) : static_cast<size_t>(-static_cast<int64_t>(count));
    if (n > (words.size() - i - 2) / 3) return;
    const mdx_command_t command{count < 0, words[i + 1], words.data() + i + 2, n};
    if (!visit(command)) return;
    i += 2 + 3 * n;
  }
}

// The corners (positions within its command) of triangle j, 0 .. corners - 3,
// of a strip or fan as OpenGL draws it: a fan turns about its first corner;
// an odd triangle of a strip has its first two corners swapped, which keeps
// every triangle's winding and its last corner (the one flat shading takes).
inline void mdx_command_triangle(bool fan, size_t j, size_t out[3]) {
  if (fan) {
    out[0] = 0, out[1] = j + 1, out[2] = j + 2;
  } else if (j & 1) {
    out[0] = j + 1, out[1] = j, out[2] = j + 2;
  } else {
    out[0] = j, out[1] = j + 1, out[2] = j + 2;
  }
}
