// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PCX pictures, the skins of Quake II models: 8-bit paletted (256 colours,
// palette at the end of the file) or 24-bit in three planes, RLE-encoded.
// Always read into a 24-bit RGB image, row 0 the top row.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/image.h"

// Reads a PCX file; on failure shows "PATH: reason" through report_message
// (caption "ERROR") and returns null.
image_ptr pcx_read_image(const char* path);
// Decodes PCX bytes; on failure returns null and sets the message.
image_ptr pcx_decode_image(const uint8_t* data, size_t size, std::string* message = nullptr);
