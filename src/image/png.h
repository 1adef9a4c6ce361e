#pragma once
// PNG files: rendered pictures, converted skins and thumbnails.
#include <cstdint>
#include <vector>

#include "image/image.h"

// Writes a 24-bit (RGB) or 32-bit (RGBA) image as PNG, through the one safe
// write of io/file_io.h; false for another depth, a short pixel buffer or a
// file that cannot be written.
bool png_write_image(const char* path, const image_t* image);
// The same PNG file's bytes in memory; false for what png_write_image refuses.
bool png_encode_image(const image_t* image, std::vector<uint8_t>& out);
