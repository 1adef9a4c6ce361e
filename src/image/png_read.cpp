// SPDX-License-Identifier: GPL-3.0-or-later
// PNG reading through libpng's simplified interface, from bytes in memory:
// every colour type and depth comes out as 8-bit RGB or RGBA.
#include <png.h>

#include <memory>

#include "image/png.h"
#include "io/error_text.h"

namespace {

// Deflate expands a byte into at most 1032; a file whose header promises
// more pixels than its bytes can hold, even at 1 bit a pixel, is refused
// before anything that large is allocated.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 1032 * 8;

// Frees libpng's state on every way out.
struct PngReading {
  png_image png{};
  PngReading() { png.version = PNG_IMAGE_VERSION; }
  ~PngReading() { png_image_free(&png); }
};

}  // namespace

image_ptr png_decode_image(const uint8_t* data, size_t size, std::string* message, picture_alpha alpha) {
  PngReading reading;
  png_image& png = reading.png;
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    set_error(message, "PNG: %s", png.message);
    return nullptr;
  }
  if (std::string too_large; !image_size_allowed(png.width, png.height, &too_large)) {
    set_error(message, too_large);
    return nullptr;
  }
  if (uint64_t(png.width) * png.height > uint64_t(size) * MAX_PIXELS_PER_BYTE) {
    set_error(message, "PNG: %u x %u pixels cannot come from %zu bytes", png.width, png.height, size);
    return nullptr;
  }
  // Read with its alpha even when it is dropped: without an alpha channel
  // libpng would blend the colours over a background instead of keeping
  // them as stored.
  const bool has_alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = has_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  auto image = std::make_unique<image_t>();
  if (!image->create(int(png.width), int(png.height), has_alpha ? 32 : 24)) {
    set_error(message, "Could not allocate memory for image");
    return nullptr;
  }
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    set_error(message, "PNG: %s", png.message);
    return nullptr;
  }
  if (alpha == picture_alpha::drop) image_drop_alpha(*image);
  return image;
}
