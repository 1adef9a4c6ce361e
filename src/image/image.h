// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An RGB(A) picture in memory: rows without padding, row 0 the top row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct image_t {
  // Allocates width x height x bpp / 8 bytes (contents undefined). False, with
  // no pixels held, when the size is not positive, overflows or exceeds the cap.
  bool create(int width, int height, int bpp);

  int width = 0;
  int height = 0;
  int bpp = 0;
  std::vector<uint8_t> pixels;

  // Largest side any reader or create() accepts.
  static constexpr int MAX_SIDE = 32768;
};

// False, saying the picture is too large and its size in *message, when a
// side exceeds image_t::MAX_SIDE: the one test create() and the readers share.
bool image_size_allowed(int64_t width, int64_t height, std::string* message = nullptr);

// The side of the texture a picture's side becomes in the view: the side
// capped by the texture size limit, then the smallest power of two not
// below it, but never above 256 (a model check tells of skins so scaled).
int image_texture_side(int side, int limit);

// A 32-bit picture whose colours were drawn already weighed by their alpha
// (blending over a cleared background, averaging samples) gets them back at
// full strength, as files keep them. Alpha 0 leaves black; other depths stay.
void image_unpremultiply(image_t& image);

// Whether a reader keeps a picture's alpha: skins and screenshots read back
// want 24-bit RGB; a conversion to PNG keeps what the file holds (32 bits
// when it has alpha).
enum class picture_alpha { drop, keep };

// A 32-bit picture as 24 bits, its alpha dropped; other depths stay.
void image_drop_alpha(image_t& image);

// A picture a reader hands back; the holder owns it.
using image_ptr = std::unique_ptr<image_t>;
