// SPDX-License-Identifier: GPL-3.0-or-later
// The video module's one exported symbol: the table the loader calls through.
#include "platform/video_module.h"

namespace {
// The module's writers travel as void*; these casts turn them back into AviWriter, with the const
// overload serving the read-only entries.
AviWriter* avi(void* w) { return static_cast<AviWriter*>(w); }
const AviWriter* avi(const void* w) { return static_cast<const AviWriter*>(w); }
}  // namespace

// C linkage and default visibility let the loader's dlsym find this one symbol by its plain name.
extern "C" __attribute__((visibility("default"))) const video_module_t* orvane_video_module() {
  // Built once, on the first call. The initialiser follows the field order of video_module_t,
  // starting with the ABI number the loader checks; captureless lambdas convert to the plain
  // function pointers the fields hold.
  static const video_module_t table = {
      VIDEO_MODULE_ABI,
      [] { return avi_compressors(); },
      [](const std::string& id) { return avi_find_compressor(id); },
      [](std::string* error) { return avi_library_check(error); },
      []() -> void* { return new AviWriter; },
      [](void* w) { delete avi(w); },
      [](void* w, const std::string& path, int width, int height, const std::string& id, int quality,
         std::string* error) { return avi(w)->open(path, width, height, id, quality, error); },
      [](void* w, const uint8_t* frame, size_t size, std::string* error) {
        return avi(w)->writeFrame(frame, size, error);
      },
      [](void* w, std::string* error) { return avi(w)->finish(error); },
      [](void* w) { avi(w)->abort(); },
      [](const void* w) { return avi(w)->isOpen(); },
      [](const void* w) { return avi(w)->framesWritten(); },
      [](const void* w) { return avi(w)->storedWidth(); },
      [](const void* w) { return avi(w)->storedHeight(); },
      [](const clip_settings_t& settings, std::string* error, std::string* note) {
        return clip_writer_open(settings, error, note);
      },
  };
  return &table;
}
