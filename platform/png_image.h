#pragma once
// PNG files for the desktop: thumbnails and the program's icon.
#include "image/image.h"

// Writes a 24- or 32-bit image (32: RGBA) as PNG; false when it cannot.
bool png_write_image(const char* path, const image_t* image);
// Draws the program's icon, size x size pixels, into a PNG file. The shapes
// are those of desktop/orvane.svg scaled from its 256-unit square.
bool png_write_icon(const char* path, int size);
