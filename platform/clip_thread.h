// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clip written on a thread of its own (clip_writer.h): the writer opens
// there, loading FFmpeg's libraries, while the caller starts its view, and
// each frame is encoded there while the next one draws. (The dynamic loader
// loads one library at a time, and llvmpipe takes its lock for each shader it
// compiles, so OpenGL's start waits for FFmpeg's libraries; what runs beside
// it is the rest of the writer's start, such as the palette's colour table.)
//
//   std::string error;
//   auto clip = ClipThread::start(settings, &error);   // returns at once
//   ... draw at clip->width() x clip->height(), clip->addFrame(...) ...
//   clip->finish(&error); clip->note();
//
// A failure on the thread (an unwritable place, a missing codec) is told by
// a later addFrame or by finish, as the writer's own sentence; as with the
// writer, no file is left under the output name then.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image/image.h"
#include "platform/clip_writer.h"

class ClipThread final : public ClipWriter {
public:
  // Null with the writer's sentence in *error when the name's extension
  // names no clip format; else the clip opens on the thread, started now.
  static std::unique_ptr<ClipThread> start(const clip_settings_t& settings, std::string* error);
  ~ClipThread() override;  // cancels an unfinished clip; waits for the thread

  // Copies the frame for the thread; waits while a few are already waiting.
  bool addFrame(const image_t& frame, std::string* error) override;
  bool finish(std::string* error) override;
  void cancel() override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  // What the writer adjusted (clip_writer_open's note), once finish or cancel returned.
  const std::string& note() const { return note_; }

  ClipThread(const ClipThread&) = delete;
  ClipThread& operator=(const ClipThread&) = delete;

private:
  explicit ClipThread(const clip_settings_t& settings, const clip_format_t& format);
  void run();
  bool stop(bool finishing, std::string* error);

  const clip_settings_t settings_;
  const int width_, height_;
  std::string note_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<image_t> waiting_;  // frames handed in, not yet encoded
  std::vector<image_t> spare_;   // encoded frames' buffers, for the next ones
  enum class End { NONE, FINISH, CANCEL } end_ = End::NONE;
  std::string failure_;  // the thread's sentence, once it failed
  bool closed_ = false;  // the file is complete, or abandoned

  std::thread thread_;
};
