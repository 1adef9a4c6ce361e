// SPDX-License-Identifier: GPL-3.0-or-later
// The frame layout, for the writer in the video module and for the
// programs that fill its frames without loading FFmpeg.
#include "platform/avi_writer.h"

size_t avi_row_size(int width) {
  return width <= 0 ? 0 : (size_t(width) * 3 + 3) / 4 * 4;
}

size_t avi_frame_size(int width, int height) {
  return height <= 0 ? 0 : avi_row_size(width) * size_t(height);
}
