// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AVI video files written frame by frame at 10 frames per second.
//
// The caller hands over every frame as a Windows DIB: rows from the bottom of
// the picture up to the top, pixels left to right as the bytes B, G, R, each
// row padded with zero bytes to avi_row_size(width). "Uncompressed" stores
// these bytes as they are, under a 40-byte BITMAPINFOHEADER (24 bits, positive
// height, image size row size x height); the other compressors encode an
// upright copy of the picture.
//
// Typical use:
//   AviWriter avi;
//   std::string error;
//   if (!avi.open(path, w, h, "uncompressed", 0, &error)) { show(error); return; }
//   for (each frame) if (!avi.writeFrame(frame.data(), frame.size(), &error)) { avi.abort(); show(error); return; }
//   if (!avi.finish(&error)) show(error);
//
// Files may grow past 1 GiB: the file then continues in further RIFF parts
// with an OpenDML index, which players read in place of the old index.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int AVI_FRAMES_PER_SECOND = 10;

// One compressor this build can write.
struct avi_compressor_t {
  std::string id;    // for the command line: "uncompressed", "mjpeg", "ffv1", "mpeg4", "h264"
  std::string name;  // for a list the user picks from: "Uncompressed", "Motion JPEG", ...
  bool has_quality = false;
  // Quality is 0 (smallest file) to 100 (best picture) for every lossy
  // compressor; lossless ones ignore it.
  int quality_min = 0, quality_max = 0, quality_default = 0;
  // H.264 needs even sizes: an odd width or height loses its right column or
  // bottom row, and the file's size is the even one.
  bool crops_to_even = false;
};

// "Uncompressed" first and always; the others in the order above, each only
// when its encoder is part of the FFmpeg this program runs with.
std::vector<avi_compressor_t> avi_compressors();
// The compressor with this id, or null when unknown or not available.
const avi_compressor_t* avi_find_compressor(const std::string& id);

// False, with a sentence saying which, when an FFmpeg library loaded at run
// time is not the major version this program was built against (its data
// layouts would then differ from the headers').
bool avi_library_check(std::string* error);

// Bytes in one frame row: 3 x width rounded up to a multiple of 4.
size_t avi_row_size(int width);
// Bytes in one frame: row size x height.
size_t avi_frame_size(int width, int height);

// Largest width and height accepted (the AVI header keeps them in 16 bits).
constexpr int AVI_MAX_DIMENSION = 16384;

class AviWriter {
public:
  AviWriter();
  // An unfinished file is abandoned as by abort().
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates (or replaces) the file and writes its header. quality is clamped
  // to the compressor's range; a negative value picks its default. On failure
  // error holds a sentence for the user and no file is left behind.
  bool open(const std::string& path, int width, int height, const std::string& compressor_id,
            int quality, std::string* error);
  // Appends one frame of exactly avi_frame_size(width, height) bytes. After a
  // failure the writer accepts no more frames: call abort().
  bool writeFrame(const uint8_t* frame, size_t size, std::string* error);
  // Flushes the encoder, writes the index and closes the file. On failure the
  // incomplete file is removed.
  bool finish(std::string* error);
  // Stops and removes the file written so far. Safe to call at any time.
  void abort();

  bool isOpen() const;
  int framesWritten() const;
  // Size of the picture stored in the file (even for croppers, see above).
  int storedWidth() const;
  int storedHeight() const;

  struct State;

private:
  std::unique_ptr<State> s_;
};
