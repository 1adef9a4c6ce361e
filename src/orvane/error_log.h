// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error log in the user's configuration folder, for what a message box
// says only once.
#include <cstddef>
#include <string>

// The log keeps at most its newest megabyte: a line that would make it
// larger pushes the oldest whole lines out.
constexpr size_t ERROR_LOG_MAX_BYTES = size_t(1) << 20;

// Adds one line to the error log (and standard error, for a terminal).
void logError(const std::string& text);
// Logs why no private scratch folder could be had (the refused paths and
// their reasons) and gives the line a message box adds below its own.
std::string logNoScratchFolder(const std::string& why);
