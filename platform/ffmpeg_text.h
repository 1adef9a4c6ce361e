// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both video writers need of FFmpeg's messages; private to the video
// module.
#include <string>

// FFmpeg's sentence for one of its error codes.
std::string ffmpeg_error_text(int err);
// Encoder statistics and other informational lines would end up on the
// program's terminal: from the first call on, FFmpeg logs real errors only.
void ffmpeg_quiet_log();
