// SPDX-License-Identifier: GPL-3.0-or-later
// Animations are runs of consecutive frames that share a base name (the frame
// name less up to two trailing digits). Nothing is stored: every query scans
// the names from the first frame.
#include "model/mdx_anim.h"

#include <cstring>
#include <string_view>

std::string_view mdx_frame_base_name(const mdx_frame_t& frame) {
  size_t len = strnlen(frame.name, sizeof frame.name);
  for (int stripped = 0; stripped < 2 && len > 0; ++stripped) {
    const char c = frame.name[len - 1];
    if (c < '0' || c > '9') break;
    --len;
  }
  return std::string_view(frame.name, len);
}

namespace {

std::string_view base_name(const mdx_frame_t& frame) { return mdx_frame_base_name(frame); }

// Calls visit(k, run_length, current) at every frame k where the base name
// changes, k = frame count standing for one more, empty name that closes the
// last run (so a last run with an empty name never closes). visit returns
// false to stop the scan; then so does this.
template <class Visit>
bool scan(const mdx_model_t* model, Visit visit) {
  if (!model) return true;
  const size_t n = model->frames.size();
  std::string_view current = n ? base_name(model->frames[0]) : std::string_view();
  int run = 0;
  for (size_t k = 0; k <= n; ++k) {
    const std::string_view b = k < n ? base_name(model->frames[k]) : std::string_view();
    if (b != current) {
      if (!visit(int(k), run, current)) return false;
      current = b;
      run = 0;
    }
    ++run;
  }
  return true;
}

}  // namespace

int mdx_anim_count(const mdx_model_t* model) {
  int count = 0;
  scan(model, [&](int, int, std::string_view) {
    ++count;
    return true;
  });
  return count;
}

std::string mdx_anim_name(const mdx_model_t* model, int n) {
  std::string name;
  int group = 0;
  scan(model, [&](int, int, std::string_view current) {
    if (group++ != n) return true;
    name = current;
    return false;
  });
  return name;
}

void mdx_anim_range(const mdx_model_t* model, int n, int* first, int* last) {
  int lo = 0, hi = 0, group = 0;
  scan(model, [&](int k, int run, std::string_view) {
    if (group++ != n) return true;
    lo = k - run;
    hi = k - 1;
    return false;
  });
  if (first) *first = lo;
  if (last) *last = hi;
}
