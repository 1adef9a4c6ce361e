// SPDX-License-Identifier: GPL-3.0-or-later
// "Make Screenshot..." and "Make AVI File...".
#include <cstdio>
#include <filesystem>
#include <string>

#include "orvane/error_log.h"
#include "orvane/main_window.h"
#include "orvane/window_monitor.h"
#include "platform/app.h"
#include "platform/avi_writer.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "view/model_view.h"
#include "view/recording.h"

namespace {
// Below 1024 bytes the exact count is given ("1 byte", "900 bytes"); below 1 MiB one decimal of KB
// (1536 gives "1.5 KB"); else one decimal of MB.
std::string size_text(uintmax_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  char text[32];
  if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", double(bytes) / 1024);
  else std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024 * 1024));
  return text;
}
}  // namespace

void MainWindow::tellWritten(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string what;
  // A written folder is described by how many regular files it holds below it and their total
  // size.
  if (fs::is_directory(path, ec)) {
    uintmax_t bytes = 0, files = 0;
    for (const auto& e : fs::recursive_directory_iterator(path, ec))
      if (e.is_regular_file(ec)) bytes += e.file_size(ec), ++files;
    what = std::to_string(files) + (files == 1 ? " file, " : " files, ") + size_text(bytes);
  } else {
    const uintmax_t bytes = fs::file_size(path, ec);
    // When the size cannot be read, the message still names the file but says "size unknown".
    what = ec ? "size unknown" : size_text(bytes);
  }
  // The status line shows the message for STATUS_SECONDS, converted here to milliseconds.
  statusLine->showFor("Wrote " + path + " (" + what + ")", STATUS_SECONDS * 1000);
}

void MainWindow::screenshotCommand() {
  std::string path;
  if (!ui_save_file(this, proposedSaveName(".tga"), SCREENSHOT_FILE_PATTERN, &path)) return;
  rememberFolder("capture", path);
  // The file written can differ from the name picked in the dialog, and the message names the file
  // actually written.
  const std::string written = screenshot_path(path);
  if (saveScreenshot(written.c_str())) tellWritten(written);
}

void MainWindow::makeAviCommand() {
  // A negative index means no entry is chosen, and nothing is recorded.
  const int index = animationChoice->selectedIndex();
  if (index < 0) return;
  mdx_model_t* model = modelView->model(0);
  bool recorded = false;
  std::string scratchProblem, reason;
  if (model) {
    // "<All Animations>" records every frame. A one-frame animation at
    // frame 0 also has the range (0, 0) and records just that frame.
    int first = 0, last = static_cast<int>(model->frames.size()) - 1;
    // List entry index stands for animation index - 1 because entry 0 is "<All Animations>".
    if (index > 0) animationRange(model, index - 1, &first, &last);
    recorded = recordAvi(first, last, &scratchProblem, &reason);
  }
  // A missing scratch folder outranks any other reason: the message then carries the line
  // logNoScratchFolder gives back.
  if (!recorded) showError("Error creating AVI File.", scratchProblem.empty() ? reason : logNoScratchFolder(scratchProblem));
  modelView->redraw();
}

bool MainWindow::saveScreenshot(const char* path) {
  std::string reason;
  const ShotResult result = view_save_screenshot(*modelView, path, &reason);
  // Only a failed write is reported here; any other result besides SHOT_OK just returns false.
  if (result == SHOT_WRITE_FAILED) showError("Error writing screenshot.", std::string(path) + ": " + reason);
  return result == SHOT_OK;
}

bool MainWindow::recordAvi(int first, int last, std::string* scratchProblem, std::string* reason) {
  if (!modelView->model(0)) return false;
  std::string path;
  if (!ui_save_file(this, proposedSaveName(".avi"), "*.avi", &path)) return false;
  rememberFolder("capture", path);
  // A model without frames gives no range to record.
  if (last < first) return false;

  std::string error;
  // A failed library check ends the program through fatalError.
  if (!avi_library_check(&error)) fatalError("src/orvane", __LINE__, error.c_str());
  compressor_choice_t choice = lastCompressor_;
  // Cancelling the compressor dialog records nothing, and only a confirmed choice becomes the next
  // default.
  if (!ui_choose_compressor(this, avi_compressors(), &choice)) return false;
  lastCompressor_ = choice;

  recording_t recording;
  // The path gets the ".avi" extension from capture_with_extension.
  recording.path = capture_with_extension(path, ".avi");
  recording.first = first;
  recording.last = last;
  recording.compressor = choice.id;
  recording.quality = choice.quality;
  // The frames are shot into a private scratch folder; when none can be had, the reason goes to
  // *scratchProblem for makeAviCommand's message.
  recording.shotFolder = sys_private_temp_folder(scratchProblem);
  // The monitor reports the recording's progress through this window.
  WindowMonitor monitor(*this);
  if (view_record_avi(*modelView, recording, &monitor, &error)) {
    tellWritten(recording.path);
    return true;
  }
  // Every reason names the file; an empty one was already told (the frames'
  // own reader reports).
  if (reason && !error.empty())
    *reason = error.find(recording.path) == std::string::npos ? recording.path + ": " + error : error;
  return false;
}
