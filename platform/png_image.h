// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon as a PNG file (pictures are written by image/png.h).
// Draws the program's icon, size x size pixels, into a PNG file. The shapes
// are those of desktop/orvane.svg scaled from its 256-unit square.
bool png_write_icon(const char* path, int size);
