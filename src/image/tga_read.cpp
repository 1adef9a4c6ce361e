// SPDX-License-Identifier: GPL-3.0-or-later
// The TGA reader: every picture type common tools write (true colour of 15,
// 16, 24 or 32 bits, colour-mapped with 8- or 16-bit indices, greyscale with
// or without alpha), uncompressed or run-length encoded, in any of the four
// pixel orders the descriptor declares.
#include <algorithm>
#include <cstring>
#include <memory>

#include "image/picture.h"
#include "image/tga.h"
#include "io/byte_reader.h"
#include "io/error_text.h"

namespace tga {
constexpr size_t FILE_HEADER_SIZE = 12;  // up to the picture's size
constexpr uint8_t TYPE_COLOUR_MAPPED = 1, TYPE_TRUE_COLOUR = 2, TYPE_GREY = 3, TYPE_RLE = 8;
constexpr uint8_t DESCRIPTOR_ALPHA_BITS = 0x0F, DESCRIPTOR_RIGHT_TO_LEFT = 0x10, DESCRIPTOR_TOP_DOWN = 0x20;
constexpr unsigned RLE_RUN_BIT = 0x80;
constexpr size_t RLE_MAX_PACKET = 128;
}  // namespace tga

namespace {

const char* const CAPTION_ERROR = "ERROR";
const char* const CAPTION_TYPE = "Invalid Image";

// 5 bits of a 16-bit pixel to 8, the top bits repeated into the bottom.
inline uint8_t five_to_eight(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }

// One stored pixel of 15 or 16 bits: A RRRRR GGGGG BBBBB, little-endian.
// C output bytes: 3 (R, G, B) or 4 (and A).
template <int C>
inline void unpack16(const uint8_t* p, bool alpha_bit, uint8_t* out) {
  const unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
  out[0] = five_to_eight((v >> 10) & 31);
  out[1] = five_to_eight((v >> 5) & 31);
  out[2] = five_to_eight(v & 31);
  if (C == 4) out[3] = alpha_bit ? ((v & 0x8000) ? 255 : 0) : 255;
}

// How one stored pixel of each kind becomes C bytes: R, G, B and, when C is
// 4, A. Each is a type of its own so the decoding loops are compiled for it.
struct Bgr16 {
  static constexpr size_t BYTES = 2;
  bool alpha_bit = false;  // the top bit is alpha
  template <int C>
  void put(const uint8_t* p, uint8_t* o) const { unpack16<C>(p, alpha_bit, o); }
};
struct Bgr24 {
  static constexpr size_t BYTES = 3;
  template <int C>
  void put(const uint8_t* p, uint8_t* o) const {
    o[0] = p[2], o[1] = p[1], o[2] = p[0];
    if (C == 4) o[3] = 255;
  }
};
struct Bgra32 {
  static constexpr size_t BYTES = 4;
  template <int C>
  void put(const uint8_t* p, uint8_t* o) const {
    o[0] = p[2], o[1] = p[1], o[2] = p[0];
    if (C == 4) o[3] = p[3];
  }
};
struct Grey8 {
  static constexpr size_t BYTES = 1;
  template <int C>
  void put(const uint8_t* p, uint8_t* o) const {
    o[0] = o[1] = o[2] = p[0];
    if (C == 4) o[3] = 255;
  }
};
struct GreyAlpha16 {
  static constexpr size_t BYTES = 2;
  template <int C>
  void put(const uint8_t* p, uint8_t* o) const {
    o[0] = o[1] = o[2] = p[0];
    if (C == 4) o[3] = p[1];
  }
};
// Colour-mapped pixels look their index up in the map, already unpacked to
// RGBA; an index outside it is noted and the pixel left black.
template <size_t N>
struct Indexed {
  static constexpr size_t BYTES = N;
  const std::vector<uint8_t>* map = nullptr;
  unsigned first = 0;  // the index of the map's first entry
  long* bad_index = nullptr;
  template <int C>
  void put(const uint8_t* p, uint8_t* o) const {
    const unsigned index = N == 1 ? p[0] : unsigned(p[0]) | unsigned(p[1]) << 8;
    const size_t entries = map->size() / 4;
    static const uint8_t black[4] = {0, 0, 0, 255};
    const bool inside = index >= first && index - first < entries;
    if (!inside && *bad_index < 0) *bad_index = long(index);
    std::memcpy(o, inside ? map->data() + 4 * size_t(index - first) : black, C);
  }
};

// Stores decoded pixels where the descriptor's order puts them: file rows go
// bottom-up unless the picture is declared top-down, and a row's pixels run
// right to left when it says so. With no image it only counts, so a file
// that cannot fill its declared size still ends with the message its
// packets lead to. CHANNELS is 3 (RGB) or 4 (RGBA).
template <class Unpack, int CHANNELS>
class PixelSink {
public:
  PixelSink(image_t* image, uint32_t width, uint32_t height, uint8_t descriptor, const Unpack& unpack)
      : image_(image), width_(width), height_(height), total_(uint64_t(width) * height),
        top_down_(descriptor & tga::DESCRIPTOR_TOP_DOWN), right_to_left_(descriptor & tga::DESCRIPTOR_RIGHT_TO_LEFT),
        unpack_(unpack) {
    seekRow();
  }

  uint64_t left() const { return total_ - stored_; }

  // Stores n pixels (n <= left()): consecutive ones from src, or one repeated.
  void put(const uint8_t* src, uint64_t n, bool repeat) {
    uint8_t rgba[4] = {};
    if (repeat) unpack_.template put<4>(src, rgba);
    while (n > 0) {
      const uint64_t k = std::min<uint64_t>(n, width_ - col_);
      // Written left to right whatever the file's order, with a fixed
      // stride the compiler can turn into wide stores.
      uint8_t* out = right_to_left_ ? dst_ - (k - 1) * CHANNELS : dst_;
      if (dst_ && repeat) {
        for (uint64_t i = 0; i < k; ++i) std::memcpy(out + i * CHANNELS, rgba, CHANNELS);
      } else if (dst_ && right_to_left_) {
        for (uint64_t i = 0; i < k; ++i, src += Unpack::BYTES) unpack_.template put<CHANNELS>(src, out + (k - 1 - i) * CHANNELS);
      } else if (dst_) {
        for (uint64_t i = 0; i < k; ++i, src += Unpack::BYTES) unpack_.template put<CHANNELS>(src, out + i * CHANNELS);
      } else if (!repeat) {
        src += k * Unpack::BYTES;
      }
      if (dst_) dst_ = right_to_left_ ? out - CHANNELS : out + k * CHANNELS;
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
    if (!image_ || file_row_ >= height_) return;
    const uint32_t row = top_down_ ? file_row_ : height_ - 1 - file_row_;
    const size_t row_bytes = size_t(width_) * CHANNELS;
    dst_ = image_->pixels.data() + size_t(row) * row_bytes;
    if (right_to_left_) dst_ += row_bytes - CHANNELS;
  }

  image_t* image_;
  uint32_t width_, height_;
  uint64_t total_;
  bool top_down_, right_to_left_;
  Unpack unpack_;
  uint64_t stored_ = 0;
  uint32_t col_ = 0, file_row_ = 0;
  uint8_t* dst_ = nullptr;  // where the next pixel goes
};

// Decodes the pixel data into image (created here); returns the message of
// a failure, or null.
template <class Unpack, int CHANNELS>
const char* decode_pixels(ByteReader& r, bool rle, uint16_t width, uint16_t height, uint8_t descriptor,
                          const Unpack& unpack, image_t& image) {
  const uint64_t count = uint64_t(width) * height;
  constexpr size_t bypp = Unpack::BYTES;
  using Sink = PixelSink<Unpack, CHANNELS>;

  if (!rle) {
    // Checked before allocating, so the buffer never exceeds what the file holds.
    if (count * bypp > r.remaining()) return "Could not read image data";
    if (!image.create(width, height, 8 * CHANNELS)) return "Could not allocate memory for image";
    Sink sink(&image, width, height, descriptor, unpack);
    sink.put(r.view(size_t(count * bypp)), count, false);
    return nullptr;
  }

  // Each packet takes at least 1 + bypp bytes and yields at most 128 pixels.
  // A file that cannot expand to width x height pixels is decoded without a
  // buffer: it fails anyway, and its header must not make us allocate.
  const uint64_t packets = r.remaining() / (1 + bypp) + 1;
  const bool backed = count <= packets * tga::RLE_MAX_PACKET;
  if (backed && !image.create(width, height, 8 * CHANNELS)) return "Could not allocate memory for image";
  Sink sink(backed ? &image : nullptr, width, height, descriptor, unpack);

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

template <class Unpack>
const char* decode_as(ByteReader& r, bool rle, uint16_t width, uint16_t height, uint8_t descriptor, bool rgba,
                      const Unpack& unpack, image_t& image) {
  return rgba ? decode_pixels<Unpack, 4>(r, rle, width, height, descriptor, unpack, image)
              : decode_pixels<Unpack, 3>(r, rle, width, height, descriptor, unpack, image);
}

struct Header {
  uint8_t id_length = 0, map_type = 0, type = 0;
  uint16_t map_first = 0, map_length = 0;
  uint8_t map_bits = 0;
  uint16_t width = 0, height = 0;
  uint8_t depth = 0, descriptor = 0;
};

// The colour map as RGBA entries. A map of an unknown entry size is
// refused where it is needed (colour-mapped types) and skipped elsewhere.
const char* read_map(ByteReader& r, const Header& h, bool needed, std::vector<uint8_t>& map) {
  if (h.map_type == 0) return needed ? "TGA colour-mapped picture has no colour map" : nullptr;
  const size_t entry_bytes = (size_t(h.map_bits) + 7) / 8;
  const uint8_t* p = r.view(entry_bytes * h.map_length);
  if (!p) return "Could not read colour map";
  if (!needed) return nullptr;
  const bool known = h.map_bits == 15 || h.map_bits == 16 || h.map_bits == 24 || h.map_bits == 32;
  if (!known) return "TGA colour map entries of this size are not supported";
  map.resize(4 * size_t(h.map_length));
  for (size_t i = 0; i < h.map_length; ++i, p += entry_bytes) {
    uint8_t* e = &map[4 * i];
    if (entry_bytes == 2) {
      unpack16<4>(p, h.map_bits == 16 && (h.descriptor & tga::DESCRIPTOR_ALPHA_BITS) != 0, e);
    } else {
      e[0] = p[2], e[1] = p[1], e[2] = p[0];
      e[3] = entry_bytes == 4 ? p[3] : 255;
    }
  }
  return nullptr;
}

// The kind of stored pixel the header's type and depth describe.
enum class Stored { none, bgr16, bgr24, bgra32, grey8, grey_alpha16, index8, index16 };

// How the header's type and depth read (none for a depth the type does not
// come in), and whether the pixels carry alpha at all.
Stored stored_kind(const Header& h, bool& alpha) {
  const uint8_t base = h.type & ~tga::TYPE_RLE;
  const bool alpha_bits = (h.descriptor & tga::DESCRIPTOR_ALPHA_BITS) != 0;
  alpha = false;
  if (base == tga::TYPE_TRUE_COLOUR) {
    switch (h.depth) {
      case 15: return Stored::bgr16;
      case 16: alpha = alpha_bits; return Stored::bgr16;
      case 24: return Stored::bgr24;
      case 32: alpha = true; return Stored::bgra32;
    }
    return Stored::none;
  }
  if (base == tga::TYPE_GREY) {
    if (h.depth == 16) alpha = true;
    return h.depth == 8 ? Stored::grey8 : h.depth == 16 ? Stored::grey_alpha16 : Stored::none;
  }
  // Colour-mapped: the map's entries decide about alpha.
  alpha = h.map_bits == 32 || (h.map_bits == 16 && alpha_bits);
  return h.depth == 8 ? Stored::index8 : h.depth == 16 ? Stored::index16 : Stored::none;
}

bool all_transparent(const image_t& image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4)
    if (image.pixels[i] != 0) return false;
  return true;
}

}  // namespace

image_ptr tga_decode_image(const uint8_t* data, size_t size, std::string* message, std::string* caption,
                           picture_alpha alpha) {
  if (message) message->clear();
  if (caption) caption->clear();
  auto refuse = [&](const std::string& text, const char* cap = CAPTION_ERROR) -> image_ptr {
    if (message) *message = text;
    if (caption) *caption = cap;
    return nullptr;
  };

  ByteReader r(data, size);
  Header h;
  if (r.remaining() < tga::FILE_HEADER_SIZE) return refuse("Could not read file header");
  r.u8(h.id_length), r.u8(h.map_type), r.u8(h.type);
  r.u16(h.map_first), r.u16(h.map_length), r.u8(h.map_bits);
  r.skip(4);  // the picture's place on a screen, which says nothing about its pixels
  const uint8_t base = h.type & ~tga::TYPE_RLE;
  if (h.type > 11 || base < tga::TYPE_COLOUR_MAPPED || base > tga::TYPE_GREY)
    return refuse("TGA type " + std::to_string(h.type) + " is not a picture type", CAPTION_TYPE);
  if (h.map_type > 1) return refuse("TGA colour map type " + std::to_string(h.map_type) + " is unknown");
  if (!r.u16(h.width) || !r.u16(h.height) || !r.u8(h.depth) || !r.u8(h.descriptor))
    return refuse("Could not read info header");

  bool has_alpha = false;
  const Stored stored = stored_kind(h, has_alpha);
  if (h.width == 0 || h.height == 0 || stored == Stored::none) return refuse("Invalid texture information");
  if (std::string too_large; !image_size_allowed(h.width, h.height, &too_large)) return refuse(too_large);
  // The image ID (ImageMagick keeps a picture's comment there) says nothing
  // about the pixels.
  if (!r.skip(h.id_length)) return refuse("Could not read image ID");
  std::vector<uint8_t> map;
  if (const char* failure = read_map(r, h, base == tga::TYPE_COLOUR_MAPPED, map)) return refuse(failure);

  const bool keep = alpha == picture_alpha::keep && has_alpha;
  const bool rle = (h.type & tga::TYPE_RLE) != 0;
  long bad_index = -1;
  auto image = std::make_unique<image_t>();
  auto decode = [&](const auto& unpack) { return decode_as(r, rle, h.width, h.height, h.descriptor, keep, unpack, *image); };
  const char* failure = nullptr;
  switch (stored) {
    case Stored::bgr16: failure = decode(Bgr16{has_alpha}); break;
    case Stored::bgr24: failure = decode(Bgr24{}); break;
    case Stored::bgra32: failure = decode(Bgra32{}); break;
    case Stored::grey8: failure = decode(Grey8{}); break;
    case Stored::grey_alpha16: failure = decode(GreyAlpha16{}); break;
    case Stored::index8: failure = decode(Indexed<1>{&map, h.map_first, &bad_index}); break;
    case Stored::index16: failure = decode(Indexed<2>{&map, h.map_first, &bad_index}); break;
    case Stored::none: break;
  }
  if (failure) return refuse(failure);
  if (bad_index >= 0)
    return refuse("TGA colour index " + std::to_string(bad_index) + " lies outside the colour map of " +
                  std::to_string(map.size() / 4) + " entries starting at " + std::to_string(h.map_first));
  // Writers that fill a 32-bit picture's alpha with 0 mean no alpha at all:
  // a picture nobody can see is never what was drawn.
  if (keep && all_transparent(*image))
    for (size_t i = 3; i < image->pixels.size(); i += 4) image->pixels[i] = 255;
  return image;
}

image_ptr tga_read_image(const char* path) {
  return picture_read_reported(path ? path : "", picture_kind::tga);
}
