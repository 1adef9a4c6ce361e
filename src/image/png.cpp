// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/png.h"

#include <png.h>

#include <memory>
#include <new>

#include "io/file_io.h"

bool png_encode_image(const image_t* image, std::vector<uint8_t>& out) {
  out.clear();
  if (!image || image->width <= 0 || image->height <= 0) return false;
  if (image->bpp != 24 && image->bpp != 32) return false;
  const size_t stride = size_t(image->width) * size_t(image->bpp / 8);
  if (image->pixels.size() < stride * size_t(image->height)) return false;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image->width);
  png.height = png_uint_32(image->height);
  png.format = image->bpp == 32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The buffer takes libpng's bound on the encoded size: asking libpng for
  // the exact size first would compress the whole picture twice. Only the
  // bytes written are ever touched.
  const png_alloc_size_t bound = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[bound]);
  if (!bytes) return false;
  png_alloc_size_t size = bound;
  if (!png_image_write_to_memory(&png, bytes.get(), &size, 0, image->pixels.data(), png_int_32(stride), nullptr))
    return false;
  out.assign(bytes.get(), bytes.get() + size);
  return true;
}

bool png_write_image(const char* path, const image_t* image) {
  // Encoded in memory and saved like every other file, so a link or a
  // read-only file is treated as every other save treats it.
  std::vector<uint8_t> bytes;
  return path && png_encode_image(image, bytes) && file_write_atomic(path, bytes.data(), bytes.size());
}
