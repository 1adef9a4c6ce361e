// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "check/archive_check.h"
#include "check/model_check.h"
#include "image/picture.h"
#include "io/file_io.h"
#include "io/file_name.h"
#include "model/md2_read.h"

namespace fs = std::filesystem;

namespace {
using S = check_severity;

enum class kind { model, picture, archive, other };

// The kind is judged from the name alone: model names are tried first, then pictures, then the
// .pak extension.
kind kind_of(const std::string& name) {
  if (model_file_name(name.c_str())) return kind::model;
  if (picture_file_name(name)) return kind::picture;
  if (has_extension(name, ".pak")) return kind::archive;
  return kind::other;
}

// The error has an empty place, so it stands for the file as a whole.
check_file_t failed(const std::string& path, const char* code, const std::string& why) {
  check_file_t file{path, {}};
  check_add(file.problems, code, S::error, "", why);
  return file;
}

// "game/pak0.pak/models/a.mdx": the archive on disk and the entry in it, or
// false when no file on the way is an archive.
bool split_entry_path(const std::string& path, std::string& archive, std::string& entry) {
  // The error code keeps the file test from throwing on prefixes that do not exist.
  std::error_code ec;
  // Slashes are tried from the left, so the shortest prefix that is a .pak file on disk wins:
  // "a.pak/b.pak/c" gives archive "a.pak" and entry "b.pak/c". A slash right after the archive
  // leaves an empty entry and gives false.
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string head = path.substr(0, slash);
    if (has_extension(head, ".pak") && fs::is_regular_file(head, ec)) {
      archive = head;
      entry = path.substr(slash + 1);
      return !entry.empty();
    }
  }
  return false;
}
}  // namespace

void Checker::checkPath(const std::string& path, std::vector<check_file_t>& out) {
  std::error_code ec;
  // In a folder, permission-denied subfolders are skipped, and entries whose type cannot be read
  // are passed over. Only files of a known kind are gathered.
  if (fs::is_directory(path, ec)) {
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::error_code kind_ec;
      if (it->is_regular_file(kind_ec) && kind_of(it->path().string()) != kind::other)
        files.push_back(it->path().string());
    }
    // The walk stops at its first error, which is reported against the folder; the files found
    // before it are still checked.
    if (ec) out.push_back(failed(path, "READ_FAILED", path + ": " + ec.message()));
    // Sorting gives name order whatever order the file system lists entries in.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) checkFile(f, out);
    return;
  }
  std::string archive, entry;
  // The archive-and-entry form is tried only for a path that does not exist, so a real file or
  // folder of that name is checked as such.
  if (!fs::exists(path, ec) && split_entry_path(path, archive, entry)) {
    checkArchive(archive, entry, out);
    return;
  }
  checkFile(path, out);
}

void Checker::checkFile(const std::string& path, std::vector<check_file_t>& out) {
  switch (kind_of(path)) {
    case kind::archive:
      // An empty entry name means the whole archive is checked.
      checkArchive(path, "", out);
      return;
    case kind::picture: {
      check_file_t file{path, {}};
      check_picture(pictures_.file(path), file.problems);
      out.push_back(std::move(file));
      return;
    }
    case kind::model: {
      std::string error;
      // A model that cannot be read gives one READ_FAILED problem, and none of the model checks
      // run.
      mdx_model_ptr model = model_read_file(path.c_str(), &error);
      if (!model) {
        out.push_back(failed(path, "READ_FAILED", error));
        return;
      }
      check_file_t file{path, {}};
      check_model(*model, file.problems);
      // Skins are looked for on disk next to the model's path.
      check_skins_on_disk(*model, path, pictures_, file.problems);
      out.push_back(std::move(file));
      return;
    }
    case kind::other:
      break;
  }
  out.push_back(failed(path, "NOT_CHECKED", "not a model (.mdx, .md2), a picture or an archive (.pak)"));
}

// With only given, just that entry is checked and the archive's directory problems are not
// reported; a name not in the directory gives READ_FAILED under "ARCHIVE/ENTRY".
void Checker::checkArchive(const std::string& path, const std::string& only, std::vector<check_file_t>& out) {
  check_archive_t archive;
  std::string error;
  if (!check_open_archive(path, archive, &error)) {
    out.push_back(failed(path, "READ_FAILED", error));
    return;
  }
  if (!only.empty()) {
    auto it = archive.byName.find(only);
    if (it == archive.byName.end())
      out.push_back(failed(path + "/" + only, "READ_FAILED", "the archive holds no entry of this name"));
    else
      checkEntry(archive, archive.entries[it->second], out);
    return;
  }
  // The archive's own result comes first, then one result per model or picture entry in directory
  // order; other entries are passed over here.
  check_file_t file{path, {}};
  check_archive_entries(archive.entries, archive.bytes.size(), file.problems);
  out.push_back(std::move(file));
  for (const pak_entry_t& entry : archive.entries)
    if (kind_of(entry.name) != kind::other) checkEntry(archive, entry, out);
}

void Checker::checkEntry(const check_archive_t& archive, const pak_entry_t& entry, std::vector<check_file_t>& out) {
  // Entries are reported under "ARCHIVE/ENTRY".
  const std::string name = archive.path + "/" + entry.name;
  std::vector<uint8_t> bytes;
  std::string error;
  switch (kind_of(entry.name)) {
    case kind::picture: {
      check_file_t file{name, {}};
      // The cache key joins the archive path and entry name with a newline, so the same entry name
      // in two archives gets two keys. The cache is given a reader callback rather than the bytes.
      check_picture(pictures_.bytes(archive.path + "\n" + entry.name, entry.name,
                                    [&](std::vector<uint8_t>& data, std::string* why) {
                                      return check_archive_entry(archive, entry, data, why);
                                    }),
                    file.problems);
      out.push_back(std::move(file));
      return;
    }
    case kind::model: {
      if (!check_archive_entry(archive, entry, bytes, &error)) {
        out.push_back(failed(name, "READ_FAILED", error));
        return;
      }
      mdx_model_ptr model = model_read_from_bytes(bytes.data(), bytes.size(), &error);
      if (!model) {
        out.push_back(failed(name, "READ_FAILED", error));
        return;
      }
      check_file_t file{name, {}};
      check_model(*model, file.problems);
      // A model's skins are looked up in the same archive.
      check_skins_in_archive(*model, archive, pictures_, file.problems);
      out.push_back(std::move(file));
      return;
    }
    default:
      // Only an entry asked for by name can land here, because checkArchive's loop skips entries
      // of other kinds.
      out.push_back(failed(name, "NOT_CHECKED", "not a model (.mdx, .md2) or a picture"));
  }
}
