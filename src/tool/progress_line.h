// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a long run on standard error: on a terminal one line redrawn
// in place (bar, count, rate, current model), elsewhere a line per model
// (a log keeps every one), and nothing at all when asked to be quiet.
// Problems are always told, each on a line of its own.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

class ProgressLine {
public:
  enum class Style { Bar, Lines, Quiet };
  // Seconds since some fixed moment; the steady clock unless a test says.
  using Clock = std::function<double()>;

  ProgressLine(FILE* out, Style style, const char* command, int total, Clock clock = steadyClock());
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Bar on a terminal, Lines elsewhere, Quiet when asked.
  static Style styleFor(FILE* out, bool quiet);
  static Clock steadyClock();

  // The next model begins; `name` is shown as it is (the caller makes it
  // printable).
  void begin(const std::string& name);
  // "orvane-tool COMMAND: TEXT" on a line of its own, the bar redrawn after.
  void problem(const std::string& text);
  // Ends the bar's line; later calls do nothing.
  void finish();

private:
  void drawBar();
  int columns() const;

  FILE* out_;
  Style style_;
  std::string command_, current_;
  int total_, done_ = 0;
  Clock clock_;
  double start_;
  bool barShown_ = false;
};
