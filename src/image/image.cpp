// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/image.h"

#include <cstdint>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "io/error_text.h"

// Only the upper bound is tested here; a side of zero or below passes, and create() refuses it on
// its own.
bool image_size_allowed(int64_t width, int64_t height, std::string* message) {
  if (width <= image_t::MAX_SIDE && height <= image_t::MAX_SIDE) return true;
  return set_error(message, "Image too large: %lld x %lld pixels (at most %d a side)",
                   static_cast<long long>(width), static_cast<long long>(height), image_t::MAX_SIDE);
}

bool image_t::create(int w, int h, int depth) {
  pixels.clear();
  // The old buffer is released before the new one is allocated, so a re-create never holds both at
  // once.
  pixels.shrink_to_fit();
  // A failed create leaves an empty image, so no caller can trust a stale
  // width and height over a buffer that is gone.
  width = height = bpp = 0;
  if (w <= 0 || h <= 0 || depth <= 0 || depth > 32 || !image_size_allowed(w, h)) return false;
  const uint64_t bits = uint64_t(w) * uint64_t(h) * uint64_t(depth);
  // Bits that do not fill a whole byte are dropped: a 3 x 1 picture at 1 bit a pixel gives 3 bits,
  // which is 0 bytes, and the next line refuses it.
  const uint64_t bytes = bits / 8;
  if (bytes == 0 || bytes > uint64_t(SIZE_MAX)) return false;
  try {
    pixels.resize(std::size_t(bytes));
  } catch (const std::bad_alloc&) {
    // A failed allocation empties the pixels; width, height and bpp are still 0 from above.
    pixels = {};
    return false;
  } catch (const std::length_error&) {
    pixels = {};
    return false;
  }
  width = w;
  height = h;
  bpp = depth;
  return true;
}

void image_unpremultiply(image_t& image) {
  if (image.bpp != 32) return;
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    uint8_t* p = &image.pixels[i];
    const unsigned a = p[3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      // The added a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      // A colour above its alpha would pass 255, hence the clamp.
      const unsigned v = a ? (p[c] * 255u + a / 2) / a : 0;
      p[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void image_drop_alpha(image_t& image) {
  if (image.bpp != 32) return;
  const size_t count = image.pixels.size() / 4;
  // Compacting in place works going forward, because each write index 3i is never past the read
  // index 4i.
  for (size_t i = 0; i < count; ++i) {
    image.pixels[3 * i] = image.pixels[4 * i];
    image.pixels[3 * i + 1] = image.pixels[4 * i + 1];
    image.pixels[3 * i + 2] = image.pixels[4 * i + 2];
  }
  image.pixels.resize(count * 3);
  image.pixels.shrink_to_fit();
  image.bpp = 24;
}

int image_texture_side(int side, int limit) {
  if (limit < side) side = limit;
  // Sides 129 to 256 round up to 256 anyway, so a larger side is simply capped there: side 300 and
  // limit 1024 give 256, side 100 gives 128.
  if (side > 128) return 256;
  int p = 1;
  while (p < side) p *= 2;
  return side < 1 ? side : p;
}
