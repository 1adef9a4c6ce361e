// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/skin_lookup.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "io/file_name.h"

namespace fs = std::filesystem;

namespace {

bool same_letters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The stored name's components, or false for one that names a place outside
// the folder it is taken from. Empty and "." components say nothing and go.
bool split_name(const std::string& name, std::vector<std::string>* parts) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  std::string part;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/' && name[i] != '\\') {
      part += name[i];
      continue;
    }
    // ':' is a drive ("C:") or a stream name on the system the name came from.
    if (part == ".." || part.find(':') != std::string::npos) return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    part.clear();
  }
  return !parts->empty();
}

// The entries of `folder` spelled `name` in any letter case, of the kind
// wanted: the exact spelling first, then the others in name order (mods
// unpacked onto one disk often leave both "models" and "Models").
std::vector<fs::path> find_entries(const fs::path& folder, const std::string& name, bool want_folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  const fs::path exact = folder / name;
  if (want_folder ? fs::is_directory(exact, ec) : fs::is_regular_file(exact, ec)) found.push_back(exact);
  const size_t others = found.size();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry == name || !same_letters(entry, name)) continue;
    std::error_code kind;
    if (want_folder ? it->is_directory(kind) : it->is_regular_file(kind)) found.push_back(it->path());
  }
  std::sort(found.begin() + static_cast<std::ptrdiff_t>(others), found.end());
  return found;
}

// Every folder that matches a component is tried in turn, so a skin in the
// second of two folders spelled alike is still found.
bool find_below(const fs::path& folder, const std::vector<std::string>& parts, size_t from, fs::path* out) {
  const bool last = from + 1 == parts.size();
  for (const fs::path& entry : find_entries(folder, parts[from], !last)) {
    if (last) {
      *out = entry;
      return true;
    }
    if (find_below(entry, parts, from + 1, out)) return true;
  }
  return false;
}

// The file names to try: the stored one, then the other picture kinds (a
// skin named ".pcx" is often shipped as ".png" or ".tga" by later engines);
// a name of some other kind (or none) tries them all in its place.
std::vector<std::string> file_names(const std::string& stored) {
  const std::string ext = file_extension(stored);
  bool picture = false;
  for (const char* e : PICTURE_EXTENSIONS) picture = picture || ext == e;
  // A name that is all extension (".tga") keeps it in its stem.
  const std::string stem = ext.size() == stored.size() ? stored : stored.substr(0, stored.size() - ext.size());
  std::vector<std::string> names;
  if (picture) names.push_back(stored);
  for (const char* e : PICTURE_EXTENSIONS)
    if (ext != e) names.push_back(stem + e);
  return names;
}

}  // namespace

std::string skin_lookup(const std::string& model_path, const std::string& stored_name) {
  std::vector<std::string> parts;
  if (model_path.empty() || !split_name(stored_name, &parts)) return "";
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(model_path), ec).lexically_normal().parent_path();
  if (ec || folder.empty()) return "";
  const std::vector<std::string> names = file_names(parts.back());
  for (int level = 0; level <= SKIN_LOOKUP_MAX_LEVELS; ++level) {
    for (const std::string& name : names) {
      parts.back() = name;
      fs::path found;
      if (find_below(folder, parts, 0, &found)) return found.string();
    }
    const fs::path up = folder.parent_path();
    if (up == folder) break;
    folder = up;
  }
  return "";
}

std::string archive_skin_entry(const mdx_model_t& model, size_t skin) {
  if (model.header.num_skins <= 0 || skin >= model.skins.size()) return std::string();
  const auto& stored = model.skins[skin];
  return std::string(stored.data(), strnlen(stored.data(), stored.size()));
}

std::vector<std::string> archive_skin_candidates(const std::string& model_entry, const std::string& stored) {
  if (stored.empty()) return {};
  if (stored.find_first_of("/\\") != std::string::npos) return {stored};
  std::vector<std::string> names;
  for (size_t end = model_entry.find_last_of('/'); end != std::string::npos && end > 0;
       end = model_entry.find_last_of('/', end - 1))
    names.push_back(model_entry.substr(0, end + 1) + stored);
  names.push_back(stored);
  return names;
}

std::string archive_skin_find(const mdx_model_t& model, const std::string& model_entry,
                              const std::function<bool(const std::string&)>& has_entry, size_t skin) {
  for (const std::string& name : archive_skin_candidates(model_entry, archive_skin_entry(model, skin)))
    if (has_entry(name)) return name;
  return std::string();
}
