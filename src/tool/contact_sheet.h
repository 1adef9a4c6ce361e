// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A contact sheet: thumbnails of one size in a grid, left to right and top
// to bottom, each above a strip holding its model's path.
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

class LabelText;

struct sheet_cell_t {
  image_t picture;
  std::string label;
};

// The strip's colours: light text on a dark grey the models' shading is
// told apart from.
constexpr uint8_t SHEET_STRIP_RGB[3] = {40, 40, 40};
constexpr uint8_t SHEET_TEXT_RGB[3] = {255, 255, 255};

// The columns of a sheet of `count` cells: `asked`, else as square as it goes.
int sheet_columns(int count, int asked);

// The sheet of `cells` (all of one size and depth) in `columns` columns:
// cell i at column i % columns, row i / columns; each row is a cell's height
// and its strip's (the font's line and 2 pixels above and below). A label
// wider than the cell is fitted by sheet_labels_fit. Empty when out of memory.
image_t contact_sheet(const std::vector<sheet_cell_t>& cells, int columns, LabelText& text);
