// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGA pictures. Read: true colour (15, 16, 24 or 32 bits), colour-mapped
// (8- or 16-bit indices) and greyscale (8 bits, or 16 with alpha), each
// uncompressed or run-length encoded, in the pixel order the descriptor
// declares. Written: uncompressed 24-bit, bottom row first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

// Reads a TGA file as a 24-bit picture. On failure shows "PATH: reason"
// through report_message (io/report.h) and returns null.
image_ptr tga_read_image(const char* path);

// Decodes TGA bytes: 24-bit RGB, or 32-bit RGBA when alpha is kept and the
// file has any. On failure returns null and sets the reason and the caption
// of its message box.
image_ptr tga_decode_image(const uint8_t* data, size_t size, std::string* message = nullptr,
                           std::string* caption = nullptr, picture_alpha alpha = picture_alpha::drop);

// Writes a 24-bit image as an uncompressed TGA; false for a missing image,
// another bit depth, or when the file cannot be written completely (with
// the reason in *error when given).
bool tga_write_image(const char* path, const image_t* image, std::string* error = nullptr);
bool tga_encode_image(const image_t* image, std::vector<uint8_t>& out);
