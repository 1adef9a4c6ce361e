// SPDX-License-Identifier: GPL-3.0-or-later
// A small RGB canvas with a 5 x 7 font, and the cell painter every skin is
// made with: a coloured patch with a weave, a border and its label.
#include <algorithm>
#include <cstring>

#include "demo/demo.h"

namespace demo {

canvas::canvas(int w, int h) {
  img.create(w, h, 24);
  std::fill(img.pixels.begin(), img.pixels.end(), uint8_t(0));
}

void canvas::put(int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
  p[0] = uint8_t(std::clamp(r, 0, 255));
  p[1] = uint8_t(std::clamp(g, 0, 255));
  p[2] = uint8_t(std::clamp(b, 0, 255));
}

void canvas::fill(float x0, float y0, float x1, float y1, int r, int g, int b) {
  for (int y = int(y0); y < int(y1); ++y)
    for (int x = int(x0); x < int(x1); ++x) put(x, y, r, g, b);
}

namespace {

// A 5 x 7 font for the labels.
const char* glyph(char ch) {
  struct g {
    char c;
    const char* rows;  // 7 rows of 5
  };
  static const g font[] = {
      {'A', ".###." "#...#" "#...#" "#####" "#...#" "#...#" "#...#"},
      {'D', "####." "#...#" "#...#" "#...#" "#...#" "#...#" "####."},
      {'E', "#####" "#...." "#...." "####." "#...." "#...." "#####"},
      {'G', ".###." "#...#" "#...." "#.###" "#...#" "#...#" ".###."},
      {'H', "#...#" "#...#" "#...#" "#####" "#...#" "#...#" "#...#"},
      {'I', ".###." "..#.." "..#.." "..#.." "..#.." "..#.." ".###."},
      {'L', "#...." "#...." "#...." "#...." "#...." "#...." "#####"},
      {'M', "#...#" "##.##" "#.#.#" "#...#" "#...#" "#...#" "#...#"},
      {'N', "#...#" "##..#" "#.#.#" "#..##" "#...#" "#...#" "#...#"},
      {'O', ".###." "#...#" "#...#" "#...#" "#...#" "#...#" ".###."},
      {'P', "####." "#...#" "#...#" "####." "#...." "#...." "#...."},
      {'R', "####." "#...#" "#...#" "####." "#.#.." "#..#." "#...#"},
      {'S', ".####" "#...." "#...." ".###." "....#" "....#" "####."},
      {'T', "#####" "..#.." "..#.." "..#.." "..#.." "..#.." "..#.."},
      {'V', "#...#" "#...#" "#...#" "#...#" "#...#" ".#.#." "..#.."},
  };
  for (const g& f : font)
    if (f.c == ch) return f.rows;
  return nullptr;
}

}  // namespace

void text(canvas& cv, const char* s, float cx, float cy, int scale, int r, int g, int b) {
  const int n = int(std::strlen(s));
  const int w = (n * 6 - 1) * scale, h = 7 * scale;
  const int x0 = int(cx) - w / 2, y0 = int(cy) - h / 2;
  for (int i = 0; i < n; ++i) {
    const char* rows = glyph(s[i]);
    if (!rows) continue;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (rows[y * 5 + x] == '#') cv.fill(float(x0 + (i * 6 + x) * scale), float(y0 + y * scale),
                                            float(x0 + (i * 6 + x + 1) * scale), float(y0 + (y + 1) * scale), r, g, b);
  }
}

// A cell: its colour with a soft weave and a dark border; on parts wrapped
// around a limb a pale stripe down the front (the middle) and the side letter
// on the outer and inner side; on boxes the letter in the middle.
void paint_cell(canvas& cv, const skin_cell& c, bool wrapped) {
  const int x0 = int(c.r.x), y0 = int(c.r.y), x1 = int(c.r.x + c.r.w), y1 = int(c.r.y + c.r.h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int weave = ((x ^ y) & 3) == 0 ? -10 : 0;
      const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
      const int k = edge ? -60 : weave;
      cv.put(x, y, c.rgb[0] + k, c.rgb[1] + k, c.rgb[2] + k);
    }
  const bool dark = c.rgb[0] + c.rgb[1] + c.rgb[2] < 360;
  const int ink = dark ? 245 : 20;
  if (wrapped) {
    const float mid = c.r.x + c.r.w / 2;
    cv.fill(mid - 1, c.r.y + 14, mid + 1, c.r.y + c.r.h * 0.75f, c.rgb[0] + 60, c.rgb[1] + 60, c.rgb[2] + 60);
    for (float side : {0.25f, 0.75f}) text(cv, c.letter, c.r.x + c.r.w * side, c.r.y + c.r.h * 0.4f, 2, ink, ink, ink);
  } else {
    text(cv, c.letter, c.r.x + c.r.w / 2, c.r.y + c.r.h / 2, 3, ink, ink, ink);
  }
  text(cv, c.title, c.r.x + c.r.w / 2, c.r.y + 7, 1, ink, ink, ink);
}

image_t cell_skin(int w, int h, const skin_cell* cells, size_t n) {
  canvas cv(w, h);
  for (size_t i = 0; i < n; ++i) paint_cell(cv, cells[i], false);
  return std::move(cv.img);
}

}  // namespace demo
