// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds on disk the skin a model names. Kingpin stores skin names relative to
// the game folder ("models/actors/thug/Thug_001.tga", "players\male\grunt.pcx")
// in whatever letter case the modeller's Windows tools wrote, so a copy
// unpacked on a case-sensitive system rarely matches the name byte for byte.
#include <functional>
#include <string>
#include <vector>

#include "model/mdx.h"

// How many folders above the model's own are tried at most.
constexpr int SKIN_LOOKUP_MAX_LEVELS = 16;

// Looks for `stored_name` relative to the folder of `model_path` and to each
// folder above it, nearest first, up to the filesystem's root: each path
// component matched regardless of letter case ('\' separates as '/' does),
// every folder so spelled tried in turn, the exact spelling first,
// the stored extension first, then the other picture kinds (".tga", ".pcx",
// ".png", ".jpg", ".jpeg", in that order). Returns
// the file found, or "" for none. A name that could leave the folders
// searched (absolute, a drive, "..") finds nothing and is never looked up.
std::string skin_lookup(const std::string& model_path, const std::string& stored_name);

// The stored name of skin `skin` of the model, or "" when it names none.
std::string archive_skin_entry(const mdx_model_t& model, size_t skin = 0);

// Inside an archive (the viewer's PAK panel, the tool's batch render and
// info) names are matched exactly, letter case and all. The entries that
// may hold a skin stored as `stored` of the model at entry `model_entry`,
// in the order tried: a name with a folder is taken as it is, from the
// archive's root, as the game takes it; a bare file name is looked for in
// the model's own folder and each folder above it, nearest first, as
// skin_lookup looks on disk, the root last.
std::vector<std::string> archive_skin_candidates(const std::string& model_entry, const std::string& stored);
// The first of skin `skin`'s candidates that the archive holds (has_entry
// says which names it does), or "" for none.
std::string archive_skin_find(const mdx_model_t& model, const std::string& model_entry,
                              const std::function<bool(const std::string&)>& has_entry, size_t skin = 0);
