// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files: rendered pictures, converted skins and thumbnails written, and
// skins read (as later engines of these games load them), through libpng.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

// Decodes PNG bytes of any colour type and depth into 24-bit RGB, or 32-bit
// RGBA when alpha is kept and the file has any (a transparency chunk
// counts). On failure returns null and sets the reason.
image_ptr png_decode_image(const uint8_t* data, size_t size, std::string* message = nullptr,
                           picture_alpha alpha = picture_alpha::drop);

// Writes a 24-bit (RGB) or 32-bit (RGBA) image as PNG, through the one safe
// write of io/file_io.h; false for another depth, a short pixel buffer or a
// file that cannot be written.
bool png_write_image(const char* path, const image_t* image);
// The same PNG file's bytes in memory; false for what png_write_image refuses.
bool png_encode_image(const image_t* image, std::vector<uint8_t>& out);
