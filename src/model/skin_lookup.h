#pragma once
// Finds on disk the skin a model names. Kingpin stores skin names relative to
// the game folder ("models/actors/thug/Thug_001.tga", "players\male\grunt.pcx")
// in whatever letter case the modeller's Windows tools wrote, so a copy
// unpacked on a case-sensitive system rarely matches the name byte for byte.
#include <string>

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

// Inside an archive (the viewer's PAK panel, the tool's batch render) the
// skin a model is shown with is the entry named exactly as its first skin
// name is stored, letter case and all. Returns that name (of skin `skin`,
// for a report of every skin), or "" when the model names none.
std::string archive_skin_entry(const mdx_model_t& model, size_t skin = 0);
