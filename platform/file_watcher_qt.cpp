// SPDX-License-Identifier: GPL-3.0-or-later
// FileWatcher over QFileSystemWatcher. The files' folders are watched too:
// a rename over a file is an event of its folder, and a watch on the old
// file ends when the old file goes.
#include <sys/stat.h>

#include <QFileSystemWatcher>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/file_watcher.h"

namespace {
// What tells one state of a file from the next; all zero while it is gone.
struct file_stamp_t {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const file_stamp_t&) const = default;
};

file_stamp_t stamp_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}
}  // namespace

struct FileWatcher::Impl {
  struct entry_t {
    file_stamp_t seen;    // as last told (or as found when the watch began)
    qint64 due = -1;      // when the file counts as quiet; -1: nothing pending
  };

  FileWatcher& owner;
  QFileSystemWatcher qt;
  QTimer timer;
  QElapsedTimer clock;
  std::map<std::string, entry_t> files;

  explicit Impl(FileWatcher& o) : owner(o) {
    clock.start();
    timer.setSingleShot(true);
    // A coarse timer may fire up to a twentieth early, and the wait is
    // measured against the clock.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&qt, &QFileSystemWatcher::fileChanged, &timer,
                     [this](const QString& path) { touched(path.toStdString()); });
    QObject::connect(&qt, &QFileSystemWatcher::directoryChanged, &timer, [this](const QString& folder) {
      const std::string f = folder.toStdString();
      for (auto& [path, entry] : files)
        if (folder_of(path) == f) touched(path);
    });
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] { settle(); });
  }

  // Any event restarts the file's quiet period.
  void touched(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return;
    it->second.due = clock.elapsed() + owner.quietMs_;
    schedule();
  }

  void schedule() {
    qint64 next = -1;
    for (const auto& [path, entry] : files)
      if (entry.due >= 0 && (next < 0 || entry.due < next)) next = entry.due;
    if (next < 0) return timer.stop();
    timer.start(int(std::max<qint64>(0, next - clock.elapsed())));
  }

  void settle() {
    const qint64 now = clock.elapsed();
    std::vector<std::string> changed;
    for (auto& [path, entry] : files) {
      if (entry.due < 0 || entry.due > now) continue;
      const file_stamp_t stamp = stamp_of(path);
      if (!stamp.exists) {
        // Gone between a save's steps, or for good: looked for again later.
        entry.due = now + owner.quietMs_;
        continue;
      }
      entry.due = -1;
      // A file replaced by a rename is a new file: its watch begins again.
      if (!qt.files().contains(QString::fromStdString(path))) qt.addPath(QString::fromStdString(path));
      if (stamp == entry.seen) continue;
      entry.seen = stamp;
      changed.push_back(path);
    }
    schedule();
    // The handler may change what is watched; the list above stays whole.
    for (const std::string& path : changed)
      if (files.count(path) && owner.onChanged) owner.onChanged(path);
  }
};

FileWatcher::FileWatcher(int quietMs) : quietMs_(quietMs), impl_(std::make_unique<Impl>(*this)) {}

FileWatcher::~FileWatcher() = default;

void FileWatcher::watchOnly(const std::vector<std::string>& paths) {
  const std::set<std::string> wanted(paths.begin(), paths.end());
  auto& files = impl_->files;
  for (auto it = files.begin(); it != files.end();)
    it = wanted.count(it->first) ? std::next(it) : files.erase(it);
  for (const std::string& path : wanted)
    if (!files.count(path)) files[path].seen = stamp_of(path);

  // The Qt watch follows the list: each file and each file's folder.
  std::set<std::string> folders;
  for (const std::string& path : wanted) folders.insert(folder_of(path));
  QStringList drop;
  for (const QString& f : impl_->qt.files())
    if (!wanted.count(f.toStdString())) drop << f;
  for (const QString& d : impl_->qt.directories())
    if (!folders.count(d.toStdString())) drop << d;
  if (!drop.isEmpty()) impl_->qt.removePaths(drop);
  QStringList add;
  const QStringList haveFiles = impl_->qt.files(), haveFolders = impl_->qt.directories();
  for (const std::string& path : wanted)
    if (!haveFiles.contains(QString::fromStdString(path)) && stamp_of(path).exists) add << QString::fromStdString(path);
  for (const std::string& folder : folders)
    if (!haveFolders.contains(QString::fromStdString(folder))) add << QString::fromStdString(folder);
  if (!add.isEmpty()) impl_->qt.addPaths(add);
  impl_->schedule();
}

std::vector<std::string> FileWatcher::watched() const {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : impl_->files) paths.push_back(path);
  return paths;
}
