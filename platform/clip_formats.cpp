// SPDX-License-Identifier: GPL-3.0-or-later
// The clip formats as the programs list and choose them. No FFmpeg here: the
// loader answers from this table without opening the video module, and the
// module builds its encoders on the same rows.
#include "io/file_name.h"
#include "platform/clip_writer.h"

const std::vector<clip_format_t>& clip_formats() {
  static const std::vector<clip_format_t> all = {
      {ClipFormat::GIF, ".gif", "Animated GIF", true, true, false},
      {ClipFormat::WEBP, ".webp", "Animated WebP", true, true, false},
      {ClipFormat::APNG, ".png", "Animated PNG (APNG)", true, true, false, ".apng"},
      {ClipFormat::MP4, ".mp4", "MP4 video (H.264)", false, false, true},
      {ClipFormat::WEBM, ".webm", "WebM video (VP9)", false, false, false},
  };
  return all;
}

const clip_format_t* clip_format_for_path(const std::string& path) {
  for (const auto& f : clip_formats())
    if (has_extension(path, f.extension) || (f.alias && has_extension(path, f.alias))) return &f;
  return nullptr;
}

std::string clip_extension_list() {
  std::string names;
  for (const auto& f : clip_formats()) {
    names += std::string(names.empty() ? "" : ", ") + f.extension;
    if (f.alias) names += std::string(", ") + f.alias;
  }
  return names;
}

int clip_written_side(const clip_format_t& format, int side) { return format.even && side % 2 ? side + 1 : side; }
