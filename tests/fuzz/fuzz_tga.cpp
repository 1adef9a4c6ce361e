// SPDX-License-Identifier: GPL-3.0-or-later
// TGA decoding of arbitrary bytes, with alpha kept and dropped, and the
// writer over whatever was decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "image/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string message, caption;
  const image_ptr img = tga_decode_image(data, size, &message, &caption);
  const image_ptr kept = tga_decode_image(data, size, nullptr, nullptr, picture_alpha::keep);
  if (!img) {
    if (message.empty() || caption.empty()) __builtin_trap();  // every failure carries a message
    if (kept) __builtin_trap();
    return 0;
  }
  if (img->bpp != 24 || img->pixels.size() != size_t(img->width) * img->height * 3) __builtin_trap();
  // Kept alpha changes nothing but the fourth byte.
  if (!kept || (kept->bpp != 24 && kept->bpp != 32)) __builtin_trap();
  const size_t n = size_t(kept->bpp / 8);
  if (kept->pixels.size() != size_t(img->width) * img->height * n) __builtin_trap();
  for (size_t i = 0; i < size_t(img->width) * img->height; ++i)
    for (size_t c = 0; c < 3; ++c)
      if (kept->pixels[i * n + c] != img->pixels[i * 3 + c]) __builtin_trap();
  std::vector<uint8_t> out;
  if (!tga_encode_image(img.get(), out)) __builtin_trap();
  const image_ptr back = tga_decode_image(out.data(), out.size());
  if (!back || back->pixels != img->pixels) __builtin_trap();
  return 0;
}
