#pragma once
// PNG files: rendered pictures, converted skins and thumbnails.
#include "image/image.h"

// Writes a 24-bit (RGB) or 32-bit (RGBA) image as PNG, through the one safe
// write of io/file_io.h; false for another depth, a short pixel buffer or a
// file that cannot be written.
bool png_write_image(const char* path, const image_t* image);
