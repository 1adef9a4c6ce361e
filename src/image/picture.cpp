// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/picture.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

#include "image/jpeg.h"
#include "image/pcx.h"
#include "image/png.h"
#include "image/tga.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "io/file_name.h"
#include "io/report.h"

namespace {

// The kind of each of PICTURE_EXTENSIONS (io/file_name.h), in its order.
constexpr picture_kind EXTENSION_KINDS[] = {picture_kind::tga, picture_kind::pcx, picture_kind::png,
                                            picture_kind::jpeg, picture_kind::jpeg};
// Keeps the two tables the same length, so an extension added without a kind fails to compile.
static_assert(std::size(EXTENSION_KINDS) == std::size(PICTURE_EXTENSIONS));

// These leading bytes override the kind the caller asked for.
const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint8_t JPEG_SIGNATURE[3] = {0xFF, 0xD8, 0xFF};

// The size check comes first so memcmp never reads past a short buffer.
bool starts_with(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
  return size >= length && std::memcmp(data, signature, length) == 0;
}

}  // namespace

// The first extension in table order that matches wins; ".jpg" and ".jpeg" both give jpeg.
picture_kind picture_kind_of_extension(const std::string& path) {
  for (size_t i = 0; i < std::size(PICTURE_EXTENSIONS); ++i)
    if (has_extension(path, PICTURE_EXTENSIONS[i])) return EXTENSION_KINDS[i];
  return picture_kind::none;
}

bool picture_file_name(const std::string& path) { return picture_kind_of_extension(path) != picture_kind::none; }

const char* picture_name_patterns() {
  // Built once on first use; the static string keeps the returned pointer valid for the whole run.
  // The first entry gets "*" and later ones " *", so ".tga" and ".pcx" become "*.tga *.pcx".
  static const std::string patterns = [] {
    std::string text;
    for (const char* ext : PICTURE_EXTENSIONS) text += (text.empty() ? "*" : " *") + std::string(ext);
    return text;
  }();
  return patterns.c_str();
}

picture_kind picture_kind_in_name(const std::string& name) {
  std::string lower(name);
  // The copy is lowercased so the substring search ignores case. Table order settles a name
  // holding two extensions: "skin.pcx.tga" is a TGA because ".tga" is checked first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < std::size(PICTURE_EXTENSIONS); ++i)
    if (lower.find(PICTURE_EXTENSIONS[i]) != std::string::npos) return EXTENSION_KINDS[i];
  return picture_kind::none;
}

image_ptr picture_decode(picture_kind kind, const uint8_t* data, size_t size, std::string* why, picture_alpha alpha,
                         std::string* caption) {
  static const uint8_t none[1] = {};
  // Null data is swapped for a one-byte dummy with size 0, so the signature test and the decoders
  // get a real pointer and see an empty picture.
  if (!data) data = none, size = 0;
  // Set before decoding so every failure has a caption; the TGA decoder may replace it.
  if (caption) *caption = "ERROR";
  if (starts_with(data, size, PNG_SIGNATURE, sizeof PNG_SIGNATURE)) kind = picture_kind::png;
  if (starts_with(data, size, JPEG_SIGNATURE, sizeof JPEG_SIGNATURE)) kind = picture_kind::jpeg;
  switch (kind) {
    case picture_kind::tga: return tga_decode_image(data, size, why, caption, alpha);
    case picture_kind::pcx: return pcx_decode_image(data, size, why);
    case picture_kind::png: return png_decode_image(data, size, why, alpha);
    case picture_kind::jpeg: return jpeg_decode_image(data, size, why);
    // No kind and no known signature falls through to the message below.
    case picture_kind::none: break;
  }
  set_error(why, "not a TGA, PCX, PNG or JPEG picture");
  return nullptr;
}

image_ptr picture_read_file(const std::string& path, picture_kind kind, std::string* error, picture_alpha alpha,
                            std::string* caption) {
  std::vector<uint8_t> bytes;
  std::string why;
  // Set before the read, so a file that cannot be opened still has a caption.
  if (caption) *caption = "ERROR";
  if (!file_read_all(path.c_str(), bytes, &why)) {
    // An open failure wraps the reader's reason; a decode failure below passes on the decoder's
    // reason as it is.
    set_error(error, path_error_text(path, "Could not open texture file (" + why + ")"));
    return nullptr;
  }
  image_ptr picture = picture_decode(kind, bytes.data(), bytes.size(), &why, alpha, caption);
  if (!picture) set_error(error, path_error_text(path, why));
  return picture;
}

image_ptr picture_read_reported(const std::string& path, picture_kind kind, picture_alpha alpha) {
  std::string error, caption;
  image_ptr picture = picture_read_file(path, kind, &error, alpha, &caption);
  // Only a failure is reported; on success nothing is shown.
  if (!picture) report_message(error.c_str(), caption.c_str());
  return picture;
}
