// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of every kind the program reads (TGA, PCX, PNG, JPEG): the one
// place that turns a picture file's bytes into an image_t, so every caller
// (the texture loader, the batch's texture cache, `tga convert`) reads every
// kind alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

enum class picture_kind { none, tga, pcx, png, jpeg };

// The kind a file's extension (any letter case) names: ".tga", ".pcx",
// ".png", ".jpg" or ".jpeg"; none for any other. The test of the dialogs,
// drops, the PAK panel and the start-up arguments.
picture_kind picture_kind_of_extension(const std::string& path);
bool picture_file_name(const std::string& path);
// The same extensions as a file dialog's filter: "*.tga *.pcx ...".
const char* picture_name_patterns();

// The texture loader's name rule: a name holding ".tga" anywhere, in any
// letter case, is a TGA ("skin.tga.bak", the scratch "orvane.tga1"), else
// one holding ".pcx" a PCX, then ".png" and ".jpg" or ".jpeg".
picture_kind picture_kind_in_name(const std::string& name);

// Decodes a picture of the kind given. PNG and JPEG bytes are known by their
// signature, which no TGA or PCX file starts with, whatever the name said.
// On failure null, *why the reason and *caption the caption of its message
// box ("ERROR", or "Invalid Image" for a TGA of no picture type).
image_ptr picture_decode(picture_kind kind, const uint8_t* data, size_t size, std::string* why = nullptr,
                         picture_alpha alpha = picture_alpha::drop, std::string* caption = nullptr);

// Reads and decodes a file; on failure *error is "PATH: reason".
image_ptr picture_read_file(const std::string& path, picture_kind kind, std::string* error = nullptr,
                            picture_alpha alpha = picture_alpha::drop, std::string* caption = nullptr);
// The same, telling a failure through report_message (io/report.h): the
// viewer's message box, the tool's standard error.
image_ptr picture_read_reported(const std::string& path, picture_kind kind,
                                picture_alpha alpha = picture_alpha::drop);
