// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/label_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

// Owns FreeType's library and one face of it. The destructor frees the face before the library it
// was opened from.
struct LabelText::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// The file of the font fontconfig picks for plain sans-serif text.
std::string sans_serif_file() {
  // Stays empty when fontconfig cannot load its configuration or matches no file; the constructor
  // takes empty as no font.
  std::string file;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  // Substitution adds the configured aliases and default properties, so the match follows the
  // system's choice of sans-serif.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* path = nullptr;
  // path points into match, so it is copied into file before match is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

}  // namespace

LabelText::LabelText(int pixels) : face_(std::make_unique<Face>()) {
  const std::string file = sans_serif_file();
  if (file.empty()) {
    error_ = "fontconfig finds no sans-serif font";
  } else if (FT_Init_FreeType(&face_->library) != 0) {
    error_ = "FreeType cannot start";
  } else if (FT_New_Face(face_->library, file.c_str(), 0, &face_->face) != 0) {
    error_ = "FreeType cannot read the font '" + file + "'";
  } else if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    error_ = "the font '" + file + "' has no size of " + std::to_string(pixels) + " pixels";
  }
  // On any failure face_ is dropped, so ok() is false and width and draw do nothing; error_ keeps
  // the first step that failed.
  if (!error_.empty()) {
    face_.reset();
    return;
  }
  const FT_Size_Metrics& m = face_->face->size->metrics;
  // Metrics are 26.6 fixed point: adding 63 and shifting right by 6 rounds up to whole pixels. For
  // example, an ascender of 900 gives (900 + 63) >> 6 = 15. The descender is negative, so
  // subtracting it adds the depth below the baseline.
  ascent_ = static_cast<int>((m.ascender + 63) >> 6);
  lineHeight_ = static_cast<int>((m.ascender - m.descender + 63) >> 6);
}

LabelText::~LabelText() = default;

bool LabelText::ok() const { return face_ != nullptr; }

int LabelText::width(const std::string& text) {
  if (!face_) return 0;
  long pen = 0;
  // Each byte is passed as a character code, so bytes 128 to 255 become the code points of the
  // same value, which are the Latin-1 characters. A character that fails to load adds no width.
  for (unsigned char c : text)
    if (FT_Load_Char(face_->face, c, FT_LOAD_DEFAULT) == 0) pen += face_->face->glyph->advance.x;
  return static_cast<int>((pen + 63) >> 6);
}

void LabelText::draw(image_t& picture, int x, int y, int clip_width, const std::string& text, const uint8_t rgb[3]) {
  if (!face_ || (picture.bpp != 24 && picture.bpp != 32)) return;
  const int channels = picture.bpp / 8;
  // Columns are clipped to the caller's span and the picture; rows only to the picture.
  const int left = std::max(x, 0), right = std::min(x + clip_width, picture.width);
  // The pen is kept in 26.6 fixed point, so fractional advances add up without rounding at each
  // glyph.
  long pen = static_cast<long>(x) << 6;
  const int baseline = y + ascent_;
  for (unsigned char c : text) {
    if (FT_Load_Char(face_->face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face_->face->glyph;
    const FT_Bitmap& b = g->bitmap;
    // bitmap_left and bitmap_top place the bitmap from the pen and the baseline. Rows grow
    // downward, so subtracting bitmap_top gives the bitmap's top row.
    const int gx = static_cast<int>(pen >> 6) + g->bitmap_left, gy = baseline - g->bitmap_top;
    for (int row = 0; row < static_cast<int>(b.rows); ++row) {
      const int py = gy + row;
      if (py < 0 || py >= picture.height) continue;
      for (int col = 0; col < static_cast<int>(b.width); ++col) {
        const int px = gx + col;
        if (px < left || px >= right) continue;
        // Rows are stepped by pitch, the bytes per row, which can exceed the bitmap's width. Each
        // byte is the glyph's coverage, from 0 to 255.
        const unsigned a = b.buffer[row * b.pitch + col];
        if (!a) continue;
        uint8_t* p = &picture.pixels[(static_cast<size_t>(py) * picture.width + px) * channels];
        // The blend rounds to nearest. For example, colour 255 over 0 at coverage 128 gives (32640
        // + 127) / 255 = 128.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((rgb[k] * a + p[k] * (255 - a) + 127) / 255);
        // Coverage goes over the alpha already there, so a fully covered pixel ends at 255 and a 0
        // alpha takes the coverage as it is.
        if (channels == 4) p[3] = static_cast<uint8_t>(a + p[3] * (255 - a) / 255);
      }
    }
    pen += g->advance.x;
  }
}
