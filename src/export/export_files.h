// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file edge of the exports: the names of the files an export puts beside
// its output, and their writing, all or nothing.
#include <string>
#include <vector>

#include "export/export_scene.h"

// The output's file name without its folder and extension ("run" of
// "out/run.glb"): the start of the names of the files beside it.
std::string export_stem(const std::string& path);

// The name of a file beside the output: the stem, "_" and `name` when given,
// then `extension`; characters other than letters, digits, '.', '-' and '_'
// become '_', so the name reads the same in a URI and in an OBJ line. A name
// already among `taken` gets "-2", "-3" and so on before its extension.
std::string export_companion_name(const std::string& stem, const std::string& name, const std::string& extension,
                                  const std::vector<export_file_t>& taken);

// Writes files[0] to `path` and the others beside it, each under its name,
// through safe saves that all complete before any takes its final name: a
// file that cannot be written leaves none of them, and the old files as
// they were. False with *error naming the file and why.
bool export_write_files(const std::string& path, const std::vector<export_file_t>& files, std::string* error);
