// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/render_picture.h"

#include "view/model_view.h"

// Turns what an offscreen ModelView draws into the picture render writes. tool_read_picture reads
// the view's pixels and, for --thumbnail, passes them through tool_key_out_background. That
// function reads three bytes a pixel and writes four: the exact key colour becomes fully
// transparent black, and every other pixel becomes opaque. A failed create returns the empty
// image.
image_t tool_key_out_background(const image_t& picture) {
  image_t out;
  if (!out.create(picture.width, picture.height, 32)) return out;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &picture.pixels[i * 3];
    uint8_t* q = &out.pixels[i * 4];
    // Only exactly (255, 0, 255) is keyed, so a pixel near the key colour stays opaque.
    const bool key = p[0] == 255 && p[1] == 0 && p[2] == 255;
    q[0] = key ? 0 : p[0];
    q[1] = key ? 0 : p[1];
    q[2] = key ? 0 : p[2];
    q[3] = key ? 0 : 255;
  }
  return out;
}

bool tool_read_picture(ModelView& view, bool thumbnail, image_t& picture) {
  if (!view.readPicture(picture)) return false;
  if (thumbnail) picture = tool_key_out_background(picture);
  return true;
}
