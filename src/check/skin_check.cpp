// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/skin_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "image/image.h"
#include "image/picture.h"
#include "io/file_io.h"
#include "model/skin_lookup.h"

namespace {
using S = check_severity;

// The largest texture the view makes, with its default size limit.
constexpr int VIEW_TEXTURE_LIMIT = 512;

// Decodes by the kind chosen from the file name and keeps only the size. A decoder that fails
// without a reason still leaves a non-empty error, because callers tell a failed picture from a
// read one only by whether error is empty.
check_picture_t decode(const std::string& name, const uint8_t* data, size_t size) {
  check_picture_t p;
  image_ptr image = picture_decode(picture_kind_in_name(name), data, size, &p.error);
  if (image) p.width = image->width, p.height = image->height;
  else if (p.error.empty()) p.error = "not a picture the program reads";
  return p;
}

// Each byte is cast to unsigned char before tolower, so bytes above 127 are not passed as negative
// values. The archive's byLower keys and their lookups both go through this, so they match.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// For example, 640 and 480 give "640x480".
std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The picture against the header's skin size and the view's textures.
void check_skin_picture(const mdx_model_t& m, const check_picture_t& p, const std::string& place,
                        check_problems_t& out) {
  // An unreadable picture gets only this error. Its width and height are 0, so no size comparison
  // is made.
  if (!p.error.empty()) {
    check_add(out, "SKIN_UNREADABLE", S::error, place, p.error);
    return;
  }
  const int hw = m.header.skin_width, hh = m.header.skin_height;
  // The size is compared only when the header gives two positive sizes. For example, a 256x256
  // picture under a 128x128 header is a warning, and a header of 0x0 skips the check.
  if (hw > 0 && hh > 0 && (p.width != hw || p.height != hh))
    check_add(out, "SKIN_SIZE_MISMATCH", S::warning, place,
              "the picture is " + size_text(p.width, p.height) + ", the header says " + size_text(hw, hh) +
                  " (the texture coordinates were made for the header's size)");
  // Because the error is empty here, check_picture can only append its scaling note, which has no
  // place.
  check_picture(p, out);
  // That note is given this skin's place.
  if (!out.empty() && out.back().code == "SKIN_SCALED") out.back().place = place;
}

// A stored skin name is a fixed-size char array that may have no terminator. strnlen stops at the
// array's size, so a full array gives all its characters and a leading NUL gives "".
std::string stored_name(const mdx_model_t& m, size_t i) {
  return std::string(m.skins[i].data(), strnlen(m.skins[i].data(), m.skins[i].size()));
}

// For example, "skin 2 (models/body.pcx)".
std::string skin_place(size_t i, const std::string& name) { return "skin " + std::to_string(i) + " (" + name + ")"; }
}  // namespace

// Cached by path, failures included, so a missing or broken file is read only once. References to
// unordered_map elements survive later insertions, so the returned reference stays valid while the
// cache lives.
const check_picture_t& CheckPictures::file(const std::string& path) {
  auto it = known_.find(path);
  if (it != known_.end()) return it->second;
  std::vector<uint8_t> data;
  check_picture_t p;
  // When the read fails, p keeps the read's reason. Otherwise decode replaces p whole.
  if (file_read_all(path.c_str(), data, &p.error)) p = decode(path, data.data(), data.size());
  return known_.emplace(path, std::move(p)).first->second;
}

// Shares the cache with file(). The key tells the entry apart, for example the same name in two
// archives, while name only picks the decoder. read is called only on a miss.
const check_picture_t& CheckPictures::bytes(const std::string& key, const std::string& name,
                                            const std::function<bool(std::vector<uint8_t>&, std::string*)>& read) {
  auto it = known_.find(key);
  if (it != known_.end()) return it->second;
  std::vector<uint8_t> data;
  check_picture_t p;
  if (read(data, &p.error)) p = decode(name, data.data(), data.size());
  return known_.emplace(key, std::move(p)).first->second;
}

bool check_open_archive(const std::string& path, check_archive_t& out, std::string* error) {
  // The archive is reset first, so a failed open leaves no entries from an earlier archive.
  out = check_archive_t{};
  out.path = path;
  if (!file_read_all(path.c_str(), out.bytes, error)) return false;
  if (!pak_read_directory_mem(out.bytes.data(), out.bytes.size(), out.entries, error)) return false;
  for (size_t i = 0; i < out.entries.size(); ++i) {
    // emplace does not overwrite, so with duplicate names the first entry wins, in both maps.
    out.byName.emplace(out.entries[i].name, i);
    out.byLower.emplace(lower(out.entries[i].name), i);
  }
  return true;
}

bool check_archive_entry(const check_archive_t& archive, const pak_entry_t& entry, std::vector<uint8_t>& out,
                         std::string* error) {
  // Any text from pak_entry_fault refuses the entry and follows the entry's name in *error. Only
  // after that are offset and length used to copy out of the bytes held in memory.
  const std::string fault = pak_entry_fault(entry, archive.bytes.size());
  if (!fault.empty()) {
    if (error) *error = "entry \"" + std::string(entry.name) + "\": " + fault;
    return false;
  }
  const uint8_t* at = archive.bytes.data() + entry.offset;
  out.assign(at, at + entry.length);
  return true;
}

void check_skins_on_disk(const mdx_model_t& m, const std::string& model_path, CheckPictures& pictures,
                         check_problems_t& out) {
  // With no skins the loop does nothing, so this info note is the only report.
  if (m.skins.empty()) check_add(out, "NO_SKIN", S::info, "header", "the model names no skin");
  for (size_t i = 0; i < m.skins.size(); ++i) {
    const std::string name = stored_name(m, i), place = skin_place(i, name);
    if (name.empty()) {
      check_add(out, "SKIN_NAME_EMPTY", S::warning, place, "the skin name is empty");
      continue;
    }
    const std::string found = skin_lookup(model_path, name);
    if (found.empty()) {
      check_add(out, "SKIN_NOT_FOUND", S::warning, place,
                "no picture of this name beside the model or in a folder above it");
      continue;
    }
    // Found under another spelling: the game on a case-sensitive system, or
    // an engine that wants the stored kind, may not find it.
    const std::string last = name.substr(name.find_last_of("/\\") + 1);
    // For example, a stored "Skin.PCX" found as ".../skin.pcx" is noted, and the picture is still
    // checked.
    if (std::filesystem::path(found).filename().string() != last)
      check_add(out, "SKIN_RESOLVED_AS", S::info, place, "found only as " + found);
    check_skin_picture(m, pictures.file(found), place, out);
  }
}

void check_skins_in_archive(const mdx_model_t& m, const check_archive_t& archive, CheckPictures& pictures,
                            check_problems_t& out) {
  if (m.skins.empty()) check_add(out, "NO_SKIN", S::info, "header", "the model names no skin");
  for (size_t i = 0; i < m.skins.size(); ++i) {
    // Unlike on disk, the name must match an entry exactly. The lower-case map below only changes
    // the wording of the warning.
    const std::string name = archive_skin_entry(m, i), place = skin_place(i, name);
    if (name.empty()) {
      check_add(out, "SKIN_NAME_EMPTY", S::warning, place, "the skin name is empty");
      continue;
    }
    auto it = archive.byName.find(name);
    if (it == archive.byName.end()) {
      auto other = archive.byLower.find(lower(name));
      check_add(out, "SKIN_MISSING_FROM_ARCHIVE", S::warning, place,
                other == archive.byLower.end()
                    ? std::string("the archive holds no entry of this name")
                    : "the archive holds it only as \"" + std::string(archive.entries[other->second].name) +
                          "\", and entries are found by their exact name");
      continue;
    }
    const pak_entry_t& entry = archive.entries[it->second];
    // The key joins the archive path and the name with a newline, so equal names in two archives
    // are cached apart. The lambda borrows entry and archive and runs at once inside bytes(), only
    // on a miss.
    const check_picture_t& p = pictures.bytes(archive.path + "\n" + name, name,
                                              [&](std::vector<uint8_t>& bytes, std::string* error) {
                                                return check_archive_entry(archive, entry, bytes, error);
                                              });
    check_skin_picture(m, p, place, out);
  }
}

// Used on its own, so every problem has an empty place.
void check_picture(const check_picture_t& p, check_problems_t& out) {
  if (!p.error.empty()) {
    check_add(out, "SKIN_UNREADABLE", S::error, "", p.error);
    return;
  }
  // Each side is compared with the side the view's texture would get under the 512 limit. Any
  // difference is only information, since the view still draws the picture.
  const int tw = image_texture_side(p.width, VIEW_TEXTURE_LIMIT), th = image_texture_side(p.height, VIEW_TEXTURE_LIMIT);
  if (tw != p.width || th != p.height)
    check_add(out, "SKIN_SCALED", S::info, "",
              "the view scales the " + size_text(p.width, p.height) + " picture to a " + size_text(tw, th) + " texture");
}
