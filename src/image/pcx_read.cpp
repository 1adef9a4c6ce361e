// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/pcx.h"
#include "image/picture.h"

#include <memory>
#include <vector>

#include "io/byte_reader.h"
#include "io/error_text.h"

namespace {
namespace pcx_layout {
constexpr size_t HEADER_SIZE = 128;
constexpr uint8_t MANUFACTURER = 0x0A;
constexpr uint8_t RLE = 1;
constexpr size_t PALETTE_SIZE = 768;
constexpr uint8_t PALETTE_MARK = 0x0C;  // precedes the 256-colour palette
}  // namespace pcx_layout

// Says why through *message and gives no picture.
image_ptr no_image(std::string* message, const std::string& text) {
  set_error(message, text);
  return nullptr;
}
}  // namespace

image_ptr pcx_decode_image(const uint8_t* data, size_t size, std::string* message) {
  namespace L = pcx_layout;
  ByteReader r(data, size);
  uint8_t manufacturer = 0, version = 0, encoding = 0, bits = 0, planes = 0;
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0, bytes_per_line = 0;
  if (!r.u8(manufacturer) || !r.u8(version) || !r.u8(encoding) || !r.u8(bits) || !r.u16(xmin) ||
      !r.u16(ymin) || !r.u16(xmax) || !r.u16(ymax) || size < L::HEADER_SIZE)
    return no_image(message, "Could not read PCX header");
  if (manufacturer != L::MANUFACTURER || encoding != L::RLE) return no_image(message, "Not a PCX file");
  r.seek(65);
  r.u8(planes);
  r.u16(bytes_per_line);
  if (bits != 8 || (planes != 1 && planes != 3))
    return no_image(message, "PCX file must be 8-bit paletted or 24-bit");
  if (xmax < xmin || ymax < ymin) return no_image(message, "Invalid PCX image size");
  const int width = xmax - xmin + 1, height = ymax - ymin + 1;
  if (bytes_per_line < width) return no_image(message, "Invalid PCX image size");
  if (std::string too_large; !image_size_allowed(width, height, &too_large)) return no_image(message, too_large);

  // A paletted file ends with the marker and 768 palette bytes, which the
  // pixel data must not run into.
  size_t data_end = size;
  const uint8_t* palette = nullptr;
  if (planes == 1) {
    if (size < L::HEADER_SIZE + L::PALETTE_SIZE + 1 || data[size - L::PALETTE_SIZE - 1] != L::PALETTE_MARK)
      return no_image(message, "PCX file has no 256-colour palette");
    palette = data + size - L::PALETTE_SIZE;
    data_end = size - L::PALETTE_SIZE - 1;
  }

  const size_t line = size_t(bytes_per_line) * planes;
  // Each two packed bytes expand to at most 63 pixel bytes: a header asking
  // for more than that cannot be backed by the file.
  const uint64_t needed = uint64_t(line) * uint64_t(height);
  if (needed > (uint64_t(data_end - L::HEADER_SIZE) / 2 + 1) * 63)
    return no_image(message, "Could not read image data");

  auto img = std::make_unique<image_t>();
  if (!img->create(width, height, 24)) return no_image(message, "Could not allocate memory for image");

  size_t pos = L::HEADER_SIZE, run_left = 0;
  uint8_t run_value = 0;
  // Runs may cross scan lines in some writers, so the run state carries over.
  auto next = [&](uint8_t& out) {
    while (run_left == 0) {
      if (pos >= data_end) return false;
      const uint8_t c = data[pos++];
      if ((c & 0xC0) == 0xC0) {
        if (pos >= data_end) return false;
        run_left = c & 0x3F;
        run_value = data[pos++];
      } else {
        run_left = 1;
        run_value = c;
      }
    }
    --run_left;
    out = run_value;
    return true;
  };

  std::vector<uint8_t> scan(line);
  for (int y = 0; y < height; ++y) {
    for (uint8_t& b : scan)
      if (!next(b)) return no_image(message, "Could not read image data");
    uint8_t* row = img->pixels.data() + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      if (palette) {
        const uint8_t* c = palette + 3 * scan[size_t(x)];
        row[3 * x] = c[0], row[3 * x + 1] = c[1], row[3 * x + 2] = c[2];
      } else {
        for (int p = 0; p < 3; ++p) row[3 * x + p] = scan[size_t(p) * bytes_per_line + size_t(x)];
      }
    }
  }
  return img;
}

image_ptr pcx_read_image(const char* path) { return picture_read_reported(path ? path : "", picture_kind::pcx); }
