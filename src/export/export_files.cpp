// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/export_files.h"

#include <memory>

#include "io/error_text.h"
#include "io/file_io.h"
#include "io/file_name.h"

namespace {

// Keeps everything through the last '/', so a name can be appended directly: "out/run.glb" gives
// "out/". With no '/', the result is "".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A linear scan over names already chosen, in exact letter case.
bool taken_name(const std::string& name, const std::vector<export_file_t>& taken) {
  for (const export_file_t& f : taken)
    if (f.name == name) return true;
  return false;
}

// Stops at the first piece that fails, with *why from the failed write.
bool write_pieces(AtomicFile& file, const export_file_t& f, std::string* why) {
  for (const std::vector<uint8_t>& piece : f.pieces)
    if (!file.write(piece.data(), piece.size(), why)) return false;
  return true;
}

}  // namespace

size_t export_file_t::size() const {
  size_t n = 0;
  for (const std::vector<uint8_t>& piece : pieces) n += piece.size();
  return n;
}

std::vector<uint8_t> export_file_t::bytes() const {
  std::vector<uint8_t> out;
  // Reserving the total first makes the joining a single allocation.
  out.reserve(size());
  for (const std::vector<uint8_t>& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

bool export_format_of(const std::string& path, export_format_t* format) {
  if (has_extension(path, ".glb")) *format = export_format_t::glb;
  else if (has_extension(path, ".gltf")) *format = export_format_t::gltf;
  else if (has_extension(path, ".obj")) *format = export_format_t::obj;
  else return false;
  return true;
}

std::string export_stem(const std::string& path) {
  std::string name = path.substr(folder_of(path).size());
  const size_t dot = name.rfind('.');
  // dot > 0 keeps a name starting with '.', such as ".glb", whole rather than empty. "a.b.glb"
  // gives "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string export_companion_name(const std::string& stem, const std::string& name, const std::string& extension,
                                  const std::vector<export_file_t>& taken) {
  std::string base = name.empty() ? stem : stem + "_" + name;
  for (char& c : base) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) c = '_';
  }
  std::string candidate = base + extension;
  // For example, when "run_skin.png" is taken, the next tries are "run_skin-2.png", then
  // "run_skin-3.png".
  for (int n = 2; taken_name(candidate, taken); ++n) candidate = base + "-" + std::to_string(n) + extension;
  return candidate;
}

bool export_write_files(const std::string& path, const std::vector<export_file_t>& files, std::string* error) {
  const std::string folder = folder_of(path);
  std::vector<std::unique_ptr<AtomicFile>> open;
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.size(); ++i) {
    // files[0] goes to path itself, and the others go to its folder under their own names.
    paths.push_back(i == 0 ? path : folder + files[i].name);
    open.push_back(std::make_unique<AtomicFile>());
    std::string why;
    // Every file is opened and written before any commit, so a failure here returns with nothing
    // committed.
    if (!open.back()->open(paths.back().c_str(), 0666, &why) ||
        !write_pieces(*open.back(), files[i], &why))
      return set_error(error, "%s: %s", paths.back().c_str(), why.c_str());
  }
  // The output itself last, so it never names files that are not there.
  for (size_t k = 1; k <= files.size(); ++k) {
    // k % size commits files 1, 2 and so on, then 0 last. For three files the order is 1, 2, 0.
    // With no files, k runs from 1 to 0, so the loop never runs and never divides by zero.
    const size_t i = k % files.size();
    std::string why;
    if (!open[i]->commit(&why)) return set_error(error, "%s: %s", paths[i].c_str(), why.c_str());
  }
  return true;
}
