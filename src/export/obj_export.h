// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wavefront OBJ out of models as shown, for tools that take static meshes:
// one frame, each model an object and each shown sub-object a group of it,
// with an MTL file whose materials take the skins as PNG pictures.
#include <string>
#include <vector>

#include "export/export_scene.h"

// The files of the export: `stem`.obj, `stem`.mtl and each skin
// `stem`_NAME.png. Frame options.frame of every model (one without that
// frame is left out, as the view leaves it out). False with *error saying
// why (a frame the main model lacks).
bool obj_export(const export_scene_t& scene, const export_options_t& options, const std::string& stem,
                std::vector<export_file_t>& files, export_notes_t& notes, std::string* error);
