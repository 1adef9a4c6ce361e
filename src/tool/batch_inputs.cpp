// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/batch_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "io/error_text.h"
#include "io/file_io.h"
#include "io/file_name.h"
#include "model/md2_read.h"

namespace fs = std::filesystem;

namespace {

// Reads the archive's directory and lists every entry whose name passes model_file_name, in
// directory order; an archive whose directory cannot be read adds one line to problems and nothing
// to archives or models.
void list_archive(const std::string& path, batch_list_t& out) {
  batch_archive_t archive;
  archive.path = path;
  std::string why;
  if (!pak_read_directory(path.c_str(), archive.entries, &why, &archive.size)) {
    out.problems.push_back("'" + path + "': " + why);
    return;
  }
  // Taken before the push_back below, so it equals the position this archive will hold, and the
  // models added in the loop can point at it before it is moved in.
  const int index = static_cast<int>(out.archives.size());
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    const std::string name = archive.entries[i].name;
    // emplace leaves an existing key alone, so with two entries both named "a.md2" at 3 and 7,
    // byName keeps 3, though both are still listed as models.
    archive.byName.emplace(name, i);
    if (model_file_name(name.c_str())) out.models.push_back({name, path, index, i});
  }
  out.archives.push_back(std::move(archive));
}

// Walks the folder recursively, skipping folders it may not read; an error ends the walk but keeps
// the models already found, and the names are sorted so that "a.md2" comes before "b/x.md2".
void list_folder(const std::string& path, batch_list_t& out) {
  std::error_code ec;
  std::vector<std::string> found;
  const auto options = fs::directory_options::skip_permission_denied;
  // An error from is_regular_file also sets ec, so it ends the walk just as a failed increment
  // does.
  for (fs::recursive_directory_iterator it(path, options, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && model_file_name(it->path().c_str()))
      found.push_back(it->path().lexically_relative(path).generic_string());
  }
  if (ec) out.problems.push_back("'" + path + "': " + ec.message());
  std::sort(found.begin(), found.end());
  for (const std::string& name : found) out.models.push_back({name, (fs::path(path) / name).string()});
}

}  // namespace

// Anything that is neither a folder nor a .pak name is listed as a model file unchecked, including
// a path that does not exist, since the is_directory error is ignored; reading it later reports
// the failure.
void batch_list_inputs(const std::vector<std::string>& inputs, batch_list_t& out) {
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec))
      list_folder(input, out);
    else if (has_extension(input, ".pak"))
      list_archive(input, out);
    else
      out.models.push_back({input, input});
  }
}

// Finds the entry by its exact name and checks its offset and length against the archive's size
// before reading; the archive is opened again on each call.
bool batch_read_entry(const batch_archive_t& archive, const std::string& name, std::vector<uint8_t>& out,
                      std::string* error) {
  const auto it = archive.byName.find(name);
  if (it == archive.byName.end()) {
    set_error(error, "no such entry in the archive");
    return false;
  }
  const pak_entry_t& e = archive.entries[it->second];
  if (std::string fault = pak_entry_fault(e, archive.size); !fault.empty()) {
    set_error(error, fault);
    return false;
  }
  // One entry's bytes read where the directory puts them, not the directory
  // again for each model.
  errno = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(archive.path.c_str(), "rb"), std::fclose);
  // Sized to the entry's length so that fread asks for exactly that count; a short count with
  // errno still 0 means the file ended early.
  out.resize(static_cast<size_t>(e.length));
  if (!file || fseeko(file.get(), e.offset, SEEK_SET) != 0 ||
      std::fread(out.data(), 1, out.size(), file.get()) != out.size())
    return set_error(error, errno ? std::strerror(errno) : "the archive ends early");
  return true;
}

bool batch_read_model(const batch_list_t& list, const batch_model_t& model, std::vector<uint8_t>& out,
                      std::string* error) {
  // A negative archive index marks a model that is a file of its own.
  if (model.archive < 0) return file_read_all(model.file.c_str(), out, error);
  return batch_read_entry(list.archives[static_cast<size_t>(model.archive)], model.name, out, error);
}

// For "./models/a.md2" the extension and "./" go, the slash becomes '_', and the result is
// "models_a.png"; a second call gives "models_a-2.png".
std::string BatchNames::take(const std::string& model_path) {
  std::string stem = model_path;
  const std::string ext = file_extension(stem);
  if (!ext.empty()) stem.resize(stem.size() - ext.size());
  while (stem.rfind("./", 0) == 0) stem.erase(0, 2);
  while (!stem.empty() && (stem[0] == '/' || stem[0] == '\\')) stem.erase(0, 1);
  for (char& c : stem)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  // A name left empty, or one that would name the folder itself or its parent, falls back to
  // "model".
  if (stem.empty() || stem == "." || stem == "..") stem = "model";
  std::string name = stem + ".png";
  // insert fails while the name is taken, so n counts up from 2 until a free name is found.
  for (int n = 2; !used_.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + ".png";
  return name;
}
