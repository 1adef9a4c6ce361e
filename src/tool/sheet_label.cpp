// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/sheet_label.h"

#include <cstddef>

namespace {

const char* const ELLIPSIS = "...";

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '/')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// A label cut into what comes before its key folder, the key folder, the
// folders after it and the file name; `needed` when another label has a
// file of the same name, so that the key folder tells them apart.
struct label_parts_t {
  std::string head, key, middle, file;
  bool needed = false;
};

label_parts_t parts_of(const std::vector<std::string>& labels, size_t i) {
  const std::vector<std::string> mine = components(labels[i]);
  label_parts_t p;
  p.file = mine.back();
  if (mine.size() < 2) return p;
  // Counted from the file name: 1 is the parent folder.
  size_t key = 1;
  for (size_t j = 0; j < labels.size(); ++j) {
    const std::vector<std::string> other = components(labels[j]);
    if (j == i || other.back() != p.file) continue;
    size_t differs = 1;
    while (differs < mine.size() && differs < other.size() &&
           mine[mine.size() - 1 - differs] == other[other.size() - 1 - differs])
      ++differs;
    if (differs >= mine.size()) continue;  // its folders are a tail of the other's
    if (!p.needed || differs < key) key = differs;
    p.needed = true;
  }
  const size_t k = mine.size() - 1 - key;
  for (size_t c = 0; c < k; ++c) p.head += mine[c] + "/";
  p.key = mine[k];
  for (size_t c = k + 1; c + 1 < mine.size(); ++c) p.middle += "/" + mine[c];
  return p;
}

// The largest n from 0 to most for which make(n) fits, or -1 for none;
// found by halves, the width growing with n.
long longest_fit(size_t most, int room, const sheet_text_width_t& width, const std::function<std::string(size_t)>& make) {
  if (width(make(0)) > room) return -1;
  size_t fits = 0, wide = most + 1;
  while (wide - fits > 1) {
    const size_t mid = (fits + wide) / 2;
    (width(make(mid)) <= room ? fits : wide) = mid;
  }
  return static_cast<long>(fits);
}

std::string fit(const std::string& label, const label_parts_t& p, int room, const sheet_text_width_t& width) {
  if (width(label) <= room) return label;
  std::function<std::string(size_t)> make;
  long n = -1;
  if (!p.key.empty()) {
    // The start of the path up to the key folder, as much as fits.
    const std::string head = p.head.empty() ? std::string() : p.head.substr(0, p.head.size() - 1);
    const std::string tail = "/" + p.key + p.middle + "/" + p.file;
    make = [&](size_t k) { return head.substr(0, k) + ELLIPSIS + tail; };
    if ((n = longest_fit(head.size(), room, width, make)) >= 0) return make(size_t(n));
    if (!p.middle.empty() && width(p.key + "/" + ELLIPSIS + "/" + p.file) <= room)
      return p.key + "/" + ELLIPSIS + "/" + p.file;
    if (p.needed) {
      make = [&](size_t k) { return p.key + "/" + ELLIPSIS + p.file.substr(p.file.size() - k); };
      if ((n = longest_fit(p.file.size(), room, width, make)) >= 0) return make(size_t(n));
    }
  }
  make = [&](size_t k) { return ELLIPSIS + label.substr(label.size() - k); };
  n = longest_fit(label.size(), room, width, make);
  return n > 0 ? make(size_t(n)) : std::string();
}

}  // namespace

std::vector<std::string> sheet_labels_fit(const std::vector<std::string>& labels, int room,
                                          const sheet_text_width_t& width) {
  std::vector<std::string> fitted;
  for (size_t i = 0; i < labels.size(); ++i) fitted.push_back(fit(labels[i], parts_of(labels, i), room, width));
  return fitted;
}
