// SPDX-License-Identifier: GPL-3.0-or-later
// The two pictures behind the model: a dusk skyline for the background and
// a tiling water surface.
#include <algorithm>
#include <cmath>

#include "demo/demo.h"

namespace demo {

// A dusk sky over a city skyline and a dark street.
image_t background_picture() {
  canvas cv(256, 256);
  const int horizon = 176;
  for (int y = 0; y < 256; ++y) {
    const float k = std::min(1.0f, float(y) / float(horizon));
    for (int x = 0; x < 256; ++x) {
      if (y < horizon)
        cv.put(x, y, int(18 + 200 * k * k), int(18 + 100 * k * k), int(60 + 10 * k));
      else
        cv.put(x, y, 34, 28, 30 + ((x / 16 + y / 8) & 1) * 6);
    }
  }
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int x = 0; x < 256;) {
    const int w = 14 + int(next() % 20), h = 30 + int(next() % 70);
    cv.fill(float(x), float(horizon - h), float(x + w - 1), float(horizon), 16, 14, 24);
    for (int wy = horizon - h + 4; wy < horizon - 4; wy += 6)
      for (int wx = x + 3; wx < x + w - 4; wx += 5)
        if (next() % 3 == 0) cv.fill(float(wx), float(wy), float(wx + 2), float(wy + 3), 230, 200, 110);
    x += w;
  }
  return std::move(cv.img);
}

// Ripples whose periods divide the size, so the picture tiles.
image_t water_picture() {
  canvas cv(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float u = float(x) / 128, v = float(y) / 128;
      const float w = std::sin(2 * PI * (4 * u + 0.3f * std::sin(2 * PI * 2 * v))) +
                      0.6f * std::sin(2 * PI * (3 * v + 2 * u));
      cv.put(x, y, int(28 + 14 * w), int(92 + 22 * w), int(150 + 30 * w));
    }
  return std::move(cv.img);
}

}  // namespace demo
