// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is wrong with a model's own content, as read: what the reader read
// tolerantly (its warnings, each filed under its code), triangles, texture
// coordinates, GL commands against triangles, frames clipped to the 8-bit
// box, frame names and animations, hit boxes against their sub-objects'
// vertices, HD refinements against the 8-bit positions, and counts past the
// game's limits. Skins are skin_check.h's.
#include "check/check_problem.h"
#include "model/mdx.h"

// The game's own limits on a model (Quake II's, which Kingpin kept).
constexpr int CHECK_MAX_SKINS = 32, CHECK_MAX_VERTICES = 2048, CHECK_MAX_TRIANGLES = 4096, CHECK_MAX_FRAMES = 512;
// Problems of one code kept for each model before "and N more like this".
constexpr size_t CHECK_MAX_SAME = 10;

void check_model(const mdx_model_t& model, check_problems_t& out);
