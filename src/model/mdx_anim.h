// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named animations, derived from the frame names (run1..run6 -> "run").
#include <string>
#include <string_view>

#include "model/mdx.h"

int mdx_anim_count(const mdx_model_t* model);
// The base name of animation n; empty when n names none (a run of frames
// named by digits alone also has the empty name).
std::string mdx_anim_name(const mdx_model_t* model, int n);
// First and last frame of animation n; both 0 when n names none.
void mdx_anim_range(const mdx_model_t* model, int n, int* first, int* last);
// The frame's name less up to two trailing digits ("run12" -> "run"), the
// name its animation goes by; a view into the frame's name.
std::string_view mdx_frame_base_name(const mdx_frame_t& frame);
