#pragma once
// TGA pictures: true-colour, uncompressed (type 2) or run-length (type 10),
// 24 or 32 bits in, 24-bit RGB out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

// Reads a TGA file. On failure shows the reader's message through
// report_message (io/report.h) and returns null.
image_ptr tga_read_image(const char* path);

// Decodes TGA bytes. On failure returns null and sets the message and caption
// that tga_read_image would show (both empty when nothing is shown).
image_ptr tga_decode_image(const uint8_t* data, size_t size, std::string* message = nullptr,
                           std::string* caption = nullptr);

// Writes a 24-bit image as an uncompressed TGA; false for a missing image,
// another bit depth, or when the file cannot be written completely (with
// the reason in *error when given).
bool tga_write_image(const char* path, const image_t* image, std::string* error = nullptr);
bool tga_encode_image(const image_t* image, std::vector<uint8_t>& out);
