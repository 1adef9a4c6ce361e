#pragma once
// Named animations, derived from the frame names (run1..run6 -> "run").
#include <string>

#include "model/mdx.h"

int mdx_anim_count(const mdx_model_t* model);
// The base name of animation n; empty when n names none (a run of frames
// named by digits alone also has the empty name).
std::string mdx_anim_name(const mdx_model_t* model, int n);
// First and last frame of animation n; both 0 when n names none.
void mdx_anim_range(const mdx_model_t* model, int n, int* first, int* last);
