// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One still picture of what an offscreen view holds, as orvane-tool render
// writes it: the same for one model and for each model of a batch.
#include "image/image.h"

class ModelView;
struct render_options_t;

// Thumbnails are drawn over a key colour that lit grey shading never
// produces (red and blue full, green none) and the key is then made
// transparent, so the model sits on whatever the file manager shows.
constexpr float TOOL_THUMBNAIL_KEY[3] = {1, 0, 1};

// The picture with the key colour made transparent, as 32-bit pixels.
image_t tool_key_out_background(const image_t& picture);

// Draws the view and reads the picture back, keyed out for --thumbnail.
bool tool_read_picture(ModelView& view, bool thumbnail, image_t& picture);
