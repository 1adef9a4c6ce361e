// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ffmpeg_text.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

std::string ffmpeg_error_text(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  // The buffer is FFmpeg's largest message size and zero-filled, so the text ends within it.
  av_strerror(err, buf, sizeof buf);
  return buf;
}

void ffmpeg_quiet_log() { av_log_set_level(AV_LOG_ERROR); }
