// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when files on disk have changed, once each has settled. Editors save
// in several steps (truncate, write, rename a new file over the old one), so
// a change is told only after the file has had no further change for the
// quiet period, and a file replaced by a rename is followed to its new
// contents under the same path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileWatcher {
public:
  static constexpr int DEFAULT_QUIET_MS = 200;
  explicit FileWatcher(int quietMs = DEFAULT_QUIET_MS);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Watches exactly these files from now on; the others are let go. A path
  // already watched keeps what it last saw, so a change under way is still
  // told.
  void watchOnly(const std::vector<std::string>& paths);
  std::vector<std::string> watched() const;
  int quietMs() const { return quietMs_; }

  // Called from the message loop with a watched path whose file differs
  // (contents' size, time or the file itself) from when it was last seen, and
  // has stayed so for the quiet period. A file that is gone is waited for.
  std::function<void(const std::string& path)> onChanged;

private:
  struct Impl;
  int quietMs_;
  std::unique_ptr<Impl> impl_;
};
