// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/report.h"

#include <cstdio>

namespace {
void report_to_stderr(const char* text, const char* caption, ReportIcon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}
// Starts as the standard-error printer, so messages are shown before any handler is installed.
report_handler_t g_handler = report_to_stderr;
}  // namespace

void report_set_handler(report_handler_t handler) {
  // Mapping null to the default means report_message always has a function to call.
  g_handler = handler ? handler : report_to_stderr;
}

void report_message(const char* text, const char* caption, ReportIcon icon) {
  g_handler(text, caption, icon);
}
