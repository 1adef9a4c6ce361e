// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/contact_sheet.h"

#include <cmath>
#include <cstring>

#include "platform/label_text.h"
#include "tool/sheet_label.h"

// Takes `asked` when it is positive; otherwise the smallest square-ish grid, ceil(sqrt(count))
// columns: 10 cells give ceil(3.16) = 4 columns, and 0 cells give 0, which is raised to 1.
int sheet_columns(int count, int asked) {
  if (asked > 0) return asked;
  int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  return columns < 1 ? 1 : columns;
}

namespace {

constexpr int STRIP_MARGIN = 2;

}  // namespace

image_t contact_sheet(const std::vector<sheet_cell_t>& cells, int columns, LabelText& text) {
  image_t sheet;
  // An empty sheet is what the caller reads as failure, the same as when create fails.
  if (cells.empty() || columns < 1) return sheet;
  const image_t& first = cells[0].picture;
  // The first cell sets the size and depth of every place on the sheet; channels is bytes per
  // pixel.
  const int cellW = first.width, cellH = first.height, channels = first.bpp / 8;
  const int strip = text.lineHeight() + 2 * STRIP_MARGIN;
  const int count = static_cast<int>(cells.size());
  // Fewer cells than columns shrinks the grid: 3 cells with 5 asked give 3 columns, not 2 clear
  // ones.
  if (columns > count) columns = count;
  // Rows round up: 10 cells in 4 columns give 3 rows, the last holding 2.
  const int rows = (count + columns - 1) / columns;
  const int rowH = cellH + strip;
  if (!sheet.create(cellW * columns, rowH * rows, first.bpp)) return sheet;
  // Room without a cell stays clear (transparent on a 32-bit sheet).
  std::memset(sheet.pixels.data(), 0, sheet.pixels.size());
  const size_t sheetRow = static_cast<size_t>(sheet.width) * channels;
  std::vector<std::string> labels;
  for (const sheet_cell_t& cell : cells) labels.push_back(cell.label);
  // labels[i] below is taken as cell i's label after fitting to the cell's width less both
  // margins.
  labels = sheet_labels_fit(labels, cellW - 2 * STRIP_MARGIN, [&text](const std::string& t) { return text.width(t); });
  for (int i = 0; i < count; ++i) {
    const image_t& cell = cells[static_cast<size_t>(i)].picture;
    // A cell of another size or depth is skipped whole, its place and label left clear.
    if (cell.width != cellW || cell.height != cellH || cell.bpp != first.bpp) continue;
    // Cell 5 of 4 columns lands at column 1, row 1.
    const int x = (i % columns) * cellW, y = (i / columns) * rowH;
    const size_t cellRow = static_cast<size_t>(cellW) * channels;
    // Copied a row at a time because a sheet row is wider than a cell row.
    for (int r = 0; r < cellH; ++r)
      std::memcpy(&sheet.pixels[static_cast<size_t>(y + r) * sheetRow + static_cast<size_t>(x) * channels],
                  &cell.pixels[static_cast<size_t>(r) * cellRow], cellRow);
    // The strip rows under the cell get the strip colour, made opaque on a 4-channel sheet.
    for (int r = cellH; r < rowH; ++r)
      for (int c = 0; c < cellW; ++c) {
        uint8_t* p = &sheet.pixels[static_cast<size_t>(y + r) * sheetRow + static_cast<size_t>(x + c) * channels];
        std::memcpy(p, SHEET_STRIP_RGB, 3);
        if (channels == 4) p[3] = 255;
      }
    const std::string& label = labels[static_cast<size_t>(i)];
    text.draw(sheet, x + STRIP_MARGIN, y + cellH + STRIP_MARGIN, cellW - 2 * STRIP_MARGIN, label, SHEET_TEXT_RGB);
  }
  return sheet;
}
