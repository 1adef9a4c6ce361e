// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// glTF 2.0 out of models as shown: one mesh a model slot and one primitive a
// shown sub-object, frame 0 as the base and every other frame a morph target,
// each named animation of the main model a glTF animation of the meshes'
// weights at 10 frames a second, the skins as PNG pictures, and with hit
// boxes asked for, each shown sub-object's box as a node.
#include <string>
#include <vector>

#include "export/export_scene.h"

// The files of the export, the main one first: for export_format_t::glb the
// one binary file; for gltf the JSON, the buffer `stem`.bin and each skin
// `stem`_NAME.png, the files it names. False with *error saying why, or
// with *error empty when `progress` asked to stop.
bool gltf_export(const export_scene_t& scene, const export_options_t& options, export_format_t format,
                 const std::string& stem, std::vector<export_file_t>& files, export_notes_t& notes,
                 const export_progress_t& progress, std::string* error);

// The frames an export shows each second, the rate of the game's animations.
constexpr int EXPORT_FRAMES_PER_SECOND = 10;
