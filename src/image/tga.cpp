// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/tga.h"

#include <algorithm>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"

namespace tga {
constexpr size_t HEADER_SIZE = 18;
constexpr uint8_t TYPE_UNCOMPRESSED = 2;
constexpr uint8_t WRITE_DEPTH = 24;
}  // namespace tga

namespace {

// A picture the writer can store: 24 bits, sides that fit the header's 16
// bits, and all of its pixels there.
bool tga_writable(const image_t* image) {
  if (!image || image->bpp != 24) return false;
  if (image->width < 0 || image->height < 0 || image->width > 0xFFFF || image->height > 0xFFFF) return false;
  return image->pixels.size() >= size_t(image->width) * 3 * size_t(image->height);
}

void put_header(std::vector<uint8_t>& out, const image_t& image) {
  put_u8(out, 0);
  put_u8(out, 0);
  put_u8(out, tga::TYPE_UNCOMPRESSED);
  put_u16(out, 0);
  put_u16(out, 0);
  put_u8(out, 0);
  put_u16(out, 0);
  put_u16(out, 0);
  put_u16(out, uint16_t(image.width));
  put_u16(out, uint16_t(image.height));
  put_u8(out, tga::WRITE_DEPTH);
  put_u8(out, 0);
}

// File rows [first, first + count): bottom-up, blue first.
void put_rows(const image_t& image, int first, int count, uint8_t* dst) {
  const size_t row = size_t(image.width) * 3;
  for (int r = first; r < first + count; ++r) {
    const uint8_t* src = image.pixels.data() + size_t(image.height - 1 - r) * row;
    for (int x = 0; x < image.width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
}

}  // namespace

bool tga_encode_image(const image_t* image, std::vector<uint8_t>& out) {
  out.clear();
  if (!tga_writable(image)) return false;
  const size_t total = size_t(image->width) * 3 * size_t(image->height);
  out.reserve(tga::HEADER_SIZE + total);
  put_header(out, *image);
  out.resize(tga::HEADER_SIZE + total);
  put_rows(*image, 0, image->height, out.data() + tga::HEADER_SIZE);
  return true;
}

// Written in bands through one small buffer: a whole second copy of a large
// picture costs more in fresh memory than the few extra writes.
bool tga_write_image(const char* path, const image_t* image, std::string* error) {
  if (!path || !tga_writable(image)) return set_error(error, "not a 24-bit picture");
  AtomicFile file;
  if (!file.open(path, 0666, error)) return false;
  std::vector<uint8_t> bytes;
  put_header(bytes, *image);
  if (!file.write(bytes.data(), bytes.size(), error)) return false;
  const size_t row = size_t(image->width) * 3;
  const int band = row > 0 ? int(std::clamp<size_t>((64 << 10) / row, 1, size_t(std::max(image->height, 1)))) : 1;
  for (int first = 0; first < image->height; first += band) {
    const int count = std::min(band, image->height - first);
    bytes.resize(row * size_t(count));
    put_rows(*image, first, count, bytes.data());
    if (!file.write(bytes.data(), bytes.size(), error)) return false;
  }
  return file.commit(error);
}
