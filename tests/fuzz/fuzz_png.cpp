// SPDX-License-Identifier: GPL-3.0-or-later
// PNG decoding of arbitrary bytes through libpng, alpha kept and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string message;
  // Alpha kept first: a refusal here must carry a message, and a success may be 24 or 32 bits.
  const image_ptr kept = png_decode_image(data, size, &message, picture_alpha::keep);
  if (!kept) {
    if (message.empty()) __builtin_trap();
    return 0;
  }
  if (kept->bpp != 24 && kept->bpp != 32) __builtin_trap();
  // The byte count follows the depth: 2 by 2 at 32 bits is 16 bytes.
  if (kept->pixels.size() != size_t(kept->width) * kept->height * size_t(kept->bpp / 8)) __builtin_trap();
  // The same bytes read with the default alpha must also succeed, at 24 bits over the same size: 3
  // by 3 gives 27 bytes.
  const image_ptr dropped = png_decode_image(data, size);
  if (!dropped || dropped->bpp != 24 || dropped->pixels.size() != size_t(kept->width) * kept->height * 3)
    __builtin_trap();
  return 0;
}
