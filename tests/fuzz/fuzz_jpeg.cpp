// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG decoding of arbitrary bytes through libjpeg-turbo.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string message;
  const image_ptr img = jpeg_decode_image(data, size, &message);
  if (!img) {
    // A failed decode must leave a message behind; an empty one traps, so every refusal explains
    // itself.
    if (message.empty()) __builtin_trap();
    return 0;
  }
  // A decoded picture is 24-bit RGB with three bytes a pixel: 4 by 2 must hold exactly 24 bytes.
  if (img->bpp != 24 || img->pixels.size() != size_t(img->width) * img->height * 3) __builtin_trap();
  return 0;
}
