// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG pictures, as later engines of these games load skins, read through
// libjpeg-turbo: baseline or progressive, greyscale or colour, always
// handed back as 24-bit RGB, row 0 the top row.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/image.h"

// Decodes JPEG bytes; on failure returns null and sets the reason.
image_ptr jpeg_decode_image(const uint8_t* data, size_t size, std::string* message = nullptr);
