#include "image/png.h"

#include <png.h>

#include <vector>

#include "io/file_io.h"

bool png_write_image(const char* path, const image_t* image) {
  if (!path || !image || image->width <= 0 || image->height <= 0) return false;
  if (image->bpp != 24 && image->bpp != 32) return false;
  const size_t stride = size_t(image->width) * size_t(image->bpp / 8);
  if (image->pixels.size() < stride * size_t(image->height)) return false;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image->width);
  png.height = png_uint_32(image->height);
  png.format = image->bpp == 32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Encoded in memory and saved like every other file, so a link or a
  // read-only file is treated as every other save treats it.
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, image->pixels.data(), png_int_32(stride), nullptr))
    return false;
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image->pixels.data(), png_int_32(stride), nullptr))
    return false;
  return file_write_atomic(path, bytes.data(), size);
}
