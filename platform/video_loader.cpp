// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' side of avi_writer.h and clip_writer.h: each call loads the
// video module on first use and goes through its table (the list of clip
// formats needs no module: clip_formats.cpp).
#include <dlfcn.h>

#include "io/error_text.h"
#include "io/program_files.h"
#include "platform/video_module.h"

namespace {

// Opened once and never closed: writers and clips made by the module may
// live until the program ends.
class VideoModule {
public:
  VideoModule() {
    const std::string path = program_part(VIDEO_MODULE_FILE);
    if (path.empty()) {
      problem_ = std::string("Videos cannot be written: the video module is missing (looked for ") +
                 program_part_places(VIDEO_MODULE_FILE) + ").";
      return;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      problem_ = "Videos cannot be written: cannot load " + path + ": " + (why ? why : "unknown reason") + ".";
      return;
    }
    auto entry = reinterpret_cast<video_module_entry_t>(::dlsym(handle, VIDEO_MODULE_ENTRY));
    const video_module_t* table = entry ? entry() : nullptr;
    if (!table || table->abi != VIDEO_MODULE_ABI) {
      problem_ = "Videos cannot be written: " + path + " belongs to another version of the program.";
      return;
    }
    table_ = table;
  }

  const video_module_t* table(std::string* error) const {
    if (!table_) set_error(error, problem_);
    return table_;
  }

private:
  const video_module_t* table_ = nullptr;
  std::string problem_;
};

const video_module_t* video_module(std::string* error) {
  static const VideoModule module;
  return module.table(error);
}

}  // namespace

std::vector<avi_compressor_t> avi_compressors() {
  const video_module_t* m = video_module(nullptr);
  return m ? m->avi_compressors() : std::vector<avi_compressor_t>();
}

const avi_compressor_t* avi_find_compressor(const std::string& id) {
  const video_module_t* m = video_module(nullptr);
  return m ? m->avi_find_compressor(id) : nullptr;
}

bool avi_library_check(std::string* error) {
  const video_module_t* m = video_module(error);
  return m && m->avi_library_check(error);
}

// The module's writer, made with the first call. A different State from the
// module's own: the two never meet, the module's symbols being hidden.
struct AviWriter::State {
  const video_module_t* module;
  void* writer;
  ~State() { module->avi_delete(writer); }
};

namespace {
AviWriter::State* writer_state(std::unique_ptr<AviWriter::State>& s, std::string* error) {
  if (!s) {
    const video_module_t* m = video_module(error);
    if (!m) return nullptr;
    s.reset(new AviWriter::State{m, m->avi_new()});
  }
  return s.get();
}
}  // namespace

AviWriter::AviWriter() = default;
AviWriter::~AviWriter() = default;  // the module's writer abandons an unfinished file

bool AviWriter::open(const std::string& path, int width, int height, const std::string& compressor_id, int quality,
                     std::string* error) {
  State* s = writer_state(s_, error);
  return s && s->module->avi_open(s->writer, path, width, height, compressor_id, quality, error);
}

bool AviWriter::writeFrame(const uint8_t* frame, size_t size, std::string* error) {
  State* s = writer_state(s_, error);
  return s && s->module->avi_write_frame(s->writer, frame, size, error);
}

bool AviWriter::finish(std::string* error) {
  State* s = writer_state(s_, error);
  return s && s->module->avi_finish(s->writer, error);
}

void AviWriter::abort() {
  if (s_) s_->module->avi_abort(s_->writer);
}

bool AviWriter::isOpen() const { return s_ && s_->module->avi_is_open(s_->writer); }
int AviWriter::framesWritten() const { return s_ ? s_->module->avi_frames_written(s_->writer) : 0; }
int AviWriter::storedWidth() const { return s_ ? s_->module->avi_stored_width(s_->writer) : 0; }
int AviWriter::storedHeight() const { return s_ ? s_->module->avi_stored_height(s_->writer) : 0; }

std::unique_ptr<ClipWriter> clip_writer_open(const clip_settings_t& settings, std::string* error, std::string* note) {
  const video_module_t* m = video_module(error);
  return m ? m->clip_writer_open(settings, error, note) : nullptr;
}
