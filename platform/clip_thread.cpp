// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clip_thread.h"

#include <algorithm>

#include "io/error_text.h"

namespace {
// Frames may wait while the video module loads; up to this many bytes of them.
constexpr size_t MOST_WAITING_BYTES = size_t(64) << 20;
}  // namespace

std::unique_ptr<ClipThread> ClipThread::start(const clip_settings_t& settings, std::string* error) {
  const clip_format_t* format = clip_format_for_path(settings.path);
  if (!format) {
    // clip_writer_open fails at its format test, before loading any library, so this call only
    // fills in its sentence.
    clip_writer_open(settings, error);  // the writer's own sentence
    return nullptr;
  }
  std::unique_ptr<ClipThread> clip(new ClipThread(settings, *format));
  clip->thread_ = std::thread(&ClipThread::run, clip.get());
  return clip;
}

// The written sides come from the format row alone, so width() and height() answer at once, while
// the writer is still opening on the thread.
ClipThread::ClipThread(const clip_settings_t& settings, const clip_format_t& format)
    : settings_(settings),
      width_(clip_written_side(format, settings.width)),
      height_(clip_written_side(format, settings.height)) {}

ClipThread::~ClipThread() { cancel(); }

void ClipThread::run() {
  std::string error, note;
  std::unique_ptr<ClipWriter> clip = clip_writer_open(settings_, &error, &note);
  std::unique_lock<std::mutex> lock(mutex_);
  note_ = note;
  if (!clip) failure_ = error;
  while (clip) {
    changed_.wait(lock, [&] { return !waiting_.empty() || end_ != End::NONE; });
    // A cancel wins over frames still waiting; they are dropped unencoded.
    if (end_ == End::CANCEL) {
      clip->cancel();
      break;
    }
    // A finish is acted on only once the queue is empty, so every frame handed in before it gets
    // encoded.
    if (waiting_.empty()) {  // finishing, every frame in
      lock.unlock();
      const bool ok = clip->finish(&error);
      lock.lock();
      if (!ok) failure_ = error;
      break;
    }
    image_t frame = std::move(waiting_.front());
    waiting_.pop_front();
    changed_.notify_all();
    // The lock is let go while encoding, so the caller can hand in the next frame meanwhile.
    lock.unlock();
    const bool ok = clip->addFrame(frame, &error);
    lock.lock();
    spare_.push_back(std::move(frame));
    if (!ok) {
      failure_ = error;
      clip->cancel();
      break;
    }
  }
  // Setting closed_ wakes finish and any addFrame blocked on a full queue.
  closed_ = true;
  waiting_.clear();
  changed_.notify_all();
  lock.unlock();
  // The writer's tables go now, while the caller carries on.
  clip.reset();
}

bool ClipThread::addFrame(const image_t& frame, std::string* error) {
  const size_t bytes = std::max<size_t>(frame.pixels.size(), 1);
  // For example, a 1920 x 1080 RGBA frame is 8,294,400 bytes, so 64 MB lets 8 frames wait; a frame
  // of 40 MB or more still lets 2 wait.
  const size_t most = std::max<size_t>(MOST_WAITING_BYTES / bytes, 2);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.size() < most || closed_; });
  // The failure is checked before closed_, so a failed writer's sentence comes back rather than
  // the bare closed one.
  if (!failure_.empty()) return set_error(error, failure_);
  if (closed_ || end_ != End::NONE) return set_error(error, "The clip is closed.");
  image_t copy;
  if (!spare_.empty()) {
    copy = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  copy = frame;  // keeps the spare's buffer when it is large enough
  lock.lock();
  waiting_.push_back(std::move(copy));
  changed_.notify_all();
  return true;
}

bool ClipThread::finish(std::string* error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (end_ != End::NONE) return set_error(error, failure_.empty() ? "The clip is closed." : failure_);
    end_ = End::FINISH;
    changed_.notify_all();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return closed_; });
  // This returns false with the thread's sentence when the writer failed.
  return failure_.empty() || set_error(error, failure_);
}

void ClipThread::cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // After a finish, end_ stays FINISH, so cancel (and the destructor) then only waits for the
    // thread.
    if (end_ == End::NONE) end_ = End::CANCEL;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}
