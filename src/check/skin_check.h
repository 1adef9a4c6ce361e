// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model's skins: each name it stores, whether it resolves where the viewer
// looks (on disk through the skin lookup, in an archive the entry of that
// exact name), the picture's size against the header's and whether the view
// will scale it to a texture; and a picture checked on its own.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/check_problem.h"
#include "model/mdx.h"
#include "pak/pak.h"

// A picture's size as read, or why it could not be read.
struct check_picture_t {
  int width = 0, height = 0;
  std::string error;  // "" when read
};

// The pictures a run has read, by where they were found, so a skin many
// models share is decoded once.
class CheckPictures {
public:
  // The picture of a file on disk.
  const check_picture_t& file(const std::string& path);
  // A picture read by `read` (an archive's entry), known by `key`.
  const check_picture_t& bytes(const std::string& key, const std::string& name,
                               const std::function<bool(std::vector<uint8_t>&, std::string*)>& read);

private:
  std::unordered_map<std::string, check_picture_t> known_;
};

// An archive in memory: its bytes and directory, and its entries by name.
struct check_archive_t {
  std::string path;
  std::vector<uint8_t> bytes;
  std::vector<pak_entry_t> entries;
  std::unordered_map<std::string, size_t> byName;   // the first entry of each name
  std::unordered_map<std::string, size_t> byLower;  // the same, names in lower case
};
// Reads an archive whole; false with *error when it is none.
bool check_open_archive(const std::string& path, check_archive_t& out, std::string* error);
// An entry's bytes; false with *error when they cannot come out.
bool check_archive_entry(const check_archive_t& archive, const pak_entry_t& entry, std::vector<uint8_t>& out,
                         std::string* error);

// The skins of a model file on disk, looked up around it.
void check_skins_on_disk(const mdx_model_t& model, const std::string& model_path, CheckPictures& pictures,
                         check_problems_t& out);
// The skins of a model inside an archive.
void check_skins_in_archive(const mdx_model_t& model, const check_archive_t& archive, CheckPictures& pictures,
                            check_problems_t& out);
// A picture file on its own: readable, and kept at its size by the view.
void check_picture(const check_picture_t& picture, check_problems_t& out);
