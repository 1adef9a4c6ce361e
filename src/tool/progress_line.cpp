// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

ProgressLine::ProgressLine(FILE* out, Style style, const char* command, int total, Clock clock)
    : out_(out), style_(style), command_(command), total_(total), clock_(std::move(clock)), start_(clock_()) {}

ProgressLine::Style ProgressLine::styleFor(FILE* out, bool quiet) {
  if (quiet) return Style::Quiet;
  // A terminal gets the redrawn bar; a pipe or file gets a line per model.
  return isatty(fileno(out)) ? Style::Bar : Style::Lines;
}

ProgressLine::Clock ProgressLine::steadyClock() {
  return [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

int ProgressLine::columns() const {
  winsize size{};
  // When the size cannot be read (not a terminal) or is under 20 columns, 80 is used.
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

void ProgressLine::begin(const std::string& name) {
  current_ = name;
  // done_ counts models begun, the current one included.
  const int n = ++done_;
  if (style_ == Style::Lines) std::fprintf(out_, "orvane-tool %s: %d/%d %s\n", command_.c_str(), n, total_, name.c_str());
  if (style_ == Style::Bar) drawBar();
  std::fflush(out_);
}

void ProgressLine::drawBar() {
  // The rate counts the models finished, so the first reads 0 until one is.
  const double seconds = clock_() - start_;
  // On the third model after 4 seconds, 2 / 4 = 0.5/s.
  const double rate = seconds > 0 ? (done_ - 1) / seconds : 0;
  constexpr int BAR = 20;
  // With 8 models, beginning the 5th fills 20 * 4 / 8 = 10 marks.
  const int filled = total_ > 0 ? BAR * (done_ - 1) / total_ : 0;
  char head[96];
  std::snprintf(head, sizeof head, "[%s%s] %d/%d %.1f/s ", std::string(size_t(filled), '#').c_str(),
                std::string(size_t(BAR - filled), '-').c_str(), done_, total_, rate);
  // The model's name keeps its end, where the file name is, within the line.
  const size_t room = size_t(std::max(columns() - 1 - int(std::string(head).size()), 4));
  std::string name = current_;
  if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
  // The carriage return goes back over the old bar and the erase clears what a longer earlier line
  // left.
  std::fprintf(out_, "\r%s%s\033[K", head, name.c_str());
  barShown_ = true;
}

void ProgressLine::problem(const std::string& text) {
  // The bar is wiped first so the message gets a clean line, then redrawn below it; in Lines style
  // only the message is printed.
  if (barShown_) std::fputs("\r\033[K", out_);
  std::fprintf(out_, "orvane-tool %s: %s\n", command_.c_str(), text.c_str());
  if (barShown_) drawBar();
  std::fflush(out_);
}

void ProgressLine::finish() {
  // barShown_ going false makes further calls, the destructor's among them, only flush.
  if (barShown_) {
    std::fputs("\r\033[K", out_);
    barShown_ = false;
  }
  std::fflush(out_);
}
