// TGA decoding of arbitrary bytes, and the writer over whatever was decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "image/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string message, caption;
  std::unique_ptr<image_t> img(tga_decode_image(data, size, &message, &caption));
  if (!img) {
    if (message.empty()) __builtin_trap();  // every failure carries a message
    return 0;
  }
  if (img->bpp != 24 || img->pixels.size() != size_t(img->width) * img->height * 3) __builtin_trap();
  std::vector<uint8_t> out;
  if (!tga_encode_image(img.get(), out)) __builtin_trap();
  std::unique_ptr<image_t> back(tga_decode_image(out.data(), out.size()));
  if (!back || back->pixels != img->pixels) __builtin_trap();
  return 0;
}
