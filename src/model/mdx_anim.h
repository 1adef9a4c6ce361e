#pragma once
// Named animations, derived from the frame names (run1..run6 -> "run").
#include "model/mdx.h"

int mdx_anim_count(const mdx_model_t* model);
// The base name of animation n, or null when n names none. The text lives in
// one static buffer that the next call overwrites.
const char* mdx_anim_name(const mdx_model_t* model, int n);
// First and last frame of animation n; both 0 when n names none.
void mdx_anim_range(const mdx_model_t* model, int n, int* first, int* last);
