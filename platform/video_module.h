// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video module (orvane-video.so): every use of FFmpeg, loaded with
// dlopen the first time a video is written, so that neither the viewer's
// start nor the tool's other commands pay for FFmpeg's libraries. Private to
// platform/.
//
// The module holds the writers themselves (avi_writer.cpp, clip_writer.cpp)
// and hands out this table; the programs link video_loader.cpp, which gives
// the same functions of avi_writer.h and clip_writer.h by calling through it.
// The module's symbols are hidden, so its writers never reach the loader's
// functions of the same names.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/avi_writer.h"
#include "platform/clip_writer.h"

// Raised whenever the table changes; a module of another number is refused.
constexpr int VIDEO_MODULE_ABI = 2;
constexpr const char* VIDEO_MODULE_FILE = "orvane-video.so";
constexpr const char* VIDEO_MODULE_ENTRY = "orvane_video_module";

struct video_module_t {
  int abi;
  std::vector<avi_compressor_t> (*avi_compressors)();
  const avi_compressor_t* (*avi_find_compressor)(const std::string& id);
  bool (*avi_library_check)(std::string* error);
  // An AVI writer of the module's own, behind an opaque pointer.
  void* (*avi_new)();
  void (*avi_delete)(void* writer);
  bool (*avi_open)(void* writer, const std::string& path, int width, int height, const std::string& compressor_id,
                   int quality, std::string* error);
  bool (*avi_write_frame)(void* writer, const uint8_t* frame, size_t size, std::string* error);
  bool (*avi_finish)(void* writer, std::string* error);
  void (*avi_abort)(void* writer);
  bool (*avi_is_open)(const void* writer);
  int (*avi_frames_written)(const void* writer);
  int (*avi_stored_width)(const void* writer);
  int (*avi_stored_height)(const void* writer);
  std::unique_ptr<ClipWriter> (*clip_writer_open)(const clip_settings_t& settings, std::string* error,
                                                  std::string* note);
};

using video_module_entry_t = const video_module_t* (*)();
