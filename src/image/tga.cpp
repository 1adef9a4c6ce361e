#include "image/tga.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "io/report.h"

namespace tga {
// The first 12 header bytes as a whole: no image ID, no colour map, origin 0.
constexpr size_t PATTERN_SIZE = 12;
constexpr uint8_t PATTERN_UNCOMPRESSED[PATTERN_SIZE] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t PATTERN_RLE[PATTERN_SIZE] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr size_t HEADER_SIZE = 18;
constexpr uint8_t TYPE_UNCOMPRESSED = 2;
constexpr uint8_t WRITE_DEPTH = 24;
constexpr unsigned RLE_RUN_BIT = 0x80;
constexpr size_t RLE_MAX_PACKET = 128;
}  // namespace tga

namespace {

const char* const CAPTION_ERROR = "ERROR";

// Stores decoded pixels into the image, file row 0 going to the image's last
// row. With no image it only counts, so a file that cannot fill its declared
// size still ends with the message its packets lead to.
template <size_t BYPP>
class PixelSink {
public:
  PixelSink(image_t* image, uint32_t width, uint32_t height)
      : image_(image), width_(width), height_(height), total_(uint64_t(width) * height) {
    seekRow();
  }

  uint64_t left() const { return total_ - stored_; }

  // Stores n pixels (n <= left()): consecutive ones from src, or one repeated.
  void put(const uint8_t* src, uint64_t n, bool repeat) {
    while (n > 0) {
      const uint64_t k = std::min<uint64_t>(n, width_ - col_);
      if (dst_ && repeat) {
        const uint8_t r = src[2], g = src[1], b = src[0];
        for (uint64_t i = 0; i < k; ++i, dst_ += 3) {
          dst_[0] = r;
          dst_[1] = g;
          dst_[2] = b;
        }
      } else if (dst_) {
        for (uint64_t i = 0; i < k; ++i, dst_ += 3, src += BYPP) {
          dst_[0] = src[2];
          dst_[1] = src[1];
          dst_[2] = src[0];
        }
      } else if (!repeat) {
        src += k * BYPP;
      }
      n -= k;
      stored_ += k;
      col_ += uint32_t(k);
      if (col_ == width_) {
        col_ = 0;
        ++file_row_;
        seekRow();
      }
    }
  }

private:
  void seekRow() {
    dst_ = nullptr;
    if (image_ && file_row_ < height_)
      dst_ = image_->pixels.data() + size_t(height_ - 1 - file_row_) * width_ * 3;
  }

  image_t* image_;
  uint32_t width_, height_;
  uint64_t total_;
  uint64_t stored_ = 0;
  uint32_t col_ = 0, file_row_ = 0;
  uint8_t* dst_ = nullptr;
};

// Decodes the pixel data after the header into image; returns the message
// of a failure, or null.
template <size_t bypp>
const char* decode_pixels(ByteReader& r, bool rle, uint16_t width, uint16_t height, image_t& image) {
  const uint64_t count = uint64_t(width) * height;

  if (!rle) {
    // Checked before allocating, so the buffer never exceeds what the file holds.
    if (count * bypp > r.remaining()) return "Could not read image data";
    if (!image.create(width, height, 24)) return "Could not allocate memory for image";
    PixelSink<bypp> sink(&image, width, height);
    sink.put(r.view(size_t(count * bypp)), count, false);
    return nullptr;
  }

  // Each packet takes at least 1 + bypp bytes and yields at most 128 pixels.
  // A file that cannot expand to width x height pixels is decoded without a
  // buffer: it fails anyway, and its header must not make us allocate.
  const uint64_t packets = r.remaining() / (1 + bypp) + 1;
  const bool backed = count <= packets * tga::RLE_MAX_PACKET;
  if (backed && !image.create(width, height, 24)) return "Could not allocate memory for image";
  PixelSink<bypp> sink(backed ? &image : nullptr, width, height);

  while (sink.left() > 0) {
    uint8_t head = 0;
    if (!r.u8(head)) return "Could not read RLE header";
    if (head & tga::RLE_RUN_BIT) {
      const uint64_t n = uint64_t(head) - 127;
      const uint8_t* px = r.view(bypp);
      if (!px) return "Could not read from file";
      if (n > sink.left()) return "Too many pixels read";
      sink.put(px, n, true);
    } else {
      const uint64_t n = uint64_t(head) + 1;
      // Pixel by pixel a raw packet first reads, then checks the count: the
      // earlier of a missing pixel and an excess pixel decides the message.
      const uint64_t readable = std::min<uint64_t>(n, r.remaining() / bypp);
      const uint64_t fits = std::min<uint64_t>(n, sink.left());
      const uint64_t take = std::min(readable, fits);
      sink.put(r.view(size_t(take * bypp)), take, false);
      if (take < n) return readable <= fits ? "Could not read image data" : "Too many pixels read";
    }
  }
  // Not reached unbacked: such a size cannot be filled.
  return backed ? nullptr : "Could not read RLE header";
}

}  // namespace

image_ptr tga_decode_image(const uint8_t* data, size_t size, std::string* message, std::string* caption) {
  if (message) message->clear();
  if (caption) caption->clear();
  auto refuse = [&](const std::string& text, const char* cap = CAPTION_ERROR) -> image_ptr {
    if (message) *message = text;
    if (caption) *caption = cap;
    return nullptr;
  };

  ByteReader r(data, size);
  const uint8_t* pattern = r.view(tga::PATTERN_SIZE);
  if (!pattern) return refuse("Could not read file header");
  bool rle;
  if (std::memcmp(pattern, tga::PATTERN_UNCOMPRESSED, tga::PATTERN_SIZE) == 0)
    rle = false;
  else if (std::memcmp(pattern, tga::PATTERN_RLE, tga::PATTERN_SIZE) == 0)
    rle = true;
  else
    return refuse("TGA file be type 2 or type 10 ", "Invalid Image");

  uint16_t width = 0, height = 0;
  uint8_t depth = 0, descriptor = 0;
  if (!r.u16(width) || !r.u16(height) || !r.u8(depth) || !r.u8(descriptor))
    return refuse("Could not read info header");
  // The descriptor's origin bits are not consulted: rows are always reversed.
  if (width == 0 || height == 0 || (depth != 24 && depth != 32)) return refuse("Invalid texture information");
  if (std::string too_large; !image_size_allowed(width, height, &too_large)) return refuse(too_large);

  auto image = std::make_unique<image_t>();
  const char* failure = depth == 32 ? decode_pixels<4>(r, rle, width, height, *image)
                                    : decode_pixels<3>(r, rle, width, height, *image);
  if (failure) return refuse(failure);
  return image;
}

image_ptr tga_read_image(const char* path) {
  std::vector<uint8_t> bytes;
  if (!path || !file_read_all(path, bytes)) {
    report_message("Could not open texture file", CAPTION_ERROR);
    return nullptr;
  }
  std::string message, caption;
  image_ptr image = tga_decode_image(bytes.data(), bytes.size(), &message, &caption);
  if (!image && !message.empty()) report_message(message.c_str(), caption.c_str());
  return image;
}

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
