// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Animated pictures and videos encoded with FFmpeg's libraries: animated GIF
// (with a palette made for the clip), animated WebP, APNG, MP4 (H.264) and
// WebM (VP9). The file name's extension chooses the format; AVI files have
// their own writer (avi_writer.h) and are not among these.
//
// Typical use:
//   std::string error, note;
//   auto clip = clip_writer_open(settings, &error, &note);
//   if (!clip) { show(error); return; }
//   for (each frame) if (!clip->addFrame(picture, &error)) { clip->cancel(); show(error); return; }
//   if (!clip->finish(&error)) show(error);
//
// Nothing appears under the output name until finish succeeds: a failed,
// cancelled or abandoned clip leaves no file there, and an existing file of
// that name is only replaced by a complete one.
#include <memory>
#include <string>
#include <vector>

struct image_t;

enum class ClipFormat { GIF, WEBP, APNG, MP4, WEBM };

struct clip_format_t {
  ClipFormat format;
  const char* extension;  // ".gif", ".webp", ".png", ".mp4", ".webm"
  const char* name;       // for a list the user picks from: "Animated GIF", ...
  bool loops;             // an animated picture: plays again after its end
  bool alpha;             // can keep a transparent background
  bool even;              // 4:2:0 video: odd sides are rounded up to even
  const char* alias = nullptr;  // another name's ending for it: ".apng"
};

// Every format, in the order above.
const std::vector<clip_format_t>& clip_formats();
// The format that path's extension (any letter case) names, or null.
const clip_format_t* clip_format_for_path(const std::string& path);
// The endings clip_format_for_path knows, for a message: ".gif, .webp, ...".
std::string clip_extension_list();
// A side of the asked size as the format writes it (H.264 rounds odd sides up).
int clip_written_side(const clip_format_t& format, int side);

struct clip_settings_t {
  std::string path;
  int width = 0, height = 0;
  int fps = 10;
  // Animated pictures: 0 plays for ever, N > 0 plays N times. Videos ignore it.
  int loop = 0;
  // 0 (smallest file) to 100 (best picture); negative picks the format's default.
  int quality = -1;
  // Frames carry alpha; alpha 0 stays transparent (GIF: one palette entry).
  bool transparent = false;
  // GIF only: the dithering of paletteuse ("bayer", "heckbert",
  // "floyd_steinberg", "sierra2", "sierra2_4a", "none").
  std::string dither = "sierra2_4a";
};

class ClipWriter {
public:
  virtual ~ClipWriter() = default;  // abandons an unfinished clip as cancel() does
  // One frame of the size written (width() x height()): 24-bit RGB, or 32-bit
  // RGBA when the settings ask for transparency. Row 0 is the top row.
  virtual bool addFrame(const image_t& frame, std::string* error) = 0;
  // Completes the file and moves it under the output name.
  virtual bool finish(std::string* error) = 0;
  // Stops and removes everything written so far. Safe to call at any time.
  virtual void cancel() = 0;
  // The size written, which H.264 rounds up to even numbers.
  virtual int width() const = 0;
  virtual int height() const = 0;
};

// Null, with a sentence for the user in *error, when the extension names no
// format, the codec is missing from this machine's FFmpeg, the size is refused
// or the file cannot be written. *note (when given) says what was adjusted,
// such as an odd size rounded up for H.264.
std::unique_ptr<ClipWriter> clip_writer_open(const clip_settings_t& settings, std::string* error,
                                             std::string* note = nullptr);
