// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the core tells the user about a failure it reports itself (the TGA
// reader's messages). The window installs a handler that shows a message box;
// the command-line tool prints to standard error. Same texts, same captions.

enum ReportIcon { REPORT_ERROR = 0, REPORT_INFO = 1 };

using report_handler_t = void (*)(const char* text, const char* caption, ReportIcon icon);

// Installs a handler; null restores the default (standard error).
void report_set_handler(report_handler_t handler);
void report_message(const char* text, const char* caption, ReportIcon icon = REPORT_ERROR);
