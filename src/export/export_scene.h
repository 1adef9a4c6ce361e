// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an export of models to other tools takes and gives: the models as
// shown (each with its skin and the sub-objects left out), the choices of
// the export, and the files it makes, as bytes for the file edge to write.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image.h"
#include "model/mdx.h"

// One model slot as shown. Nothing is owned: the caller keeps the model and
// the picture alive for the export.
struct export_model_t {
  const mdx_model_t* model = nullptr;
  std::string name;               // of its node and mesh: "sydney", "body", "w_pistol"
  const image_t* skin = nullptr;  // the picture on show, null when untextured
  unsigned hidden = 0;            // bit o: sub-object o is left out, as in the view
};

// The slots in order; the first is the main model, whose frame names give
// the animations every model plays.
struct export_scene_t {
  std::vector<export_model_t> models;
};

struct export_options_t {
  bool step = false;      // glTF: animations hold each frame rather than blend
  bool hitBoxes = false;  // glTF: each sub-object's hit box as a node
  int frame = 0;          // OBJ: the one frame written
  // The most bytes of frames an export may take: past it, the models are
  // refused rather than memory run out (a small file can hold thousands of
  // frames of thousands of corners).
  uint64_t maxBytes = uint64_t(1) << 31;
};

// The kinds of output, chosen by the output's extension.
enum class export_format_t { glb, gltf, obj };
// The format of a file name (".glb", ".gltf", ".obj" in any letter case);
// false for another.
bool export_format_of(const std::string& path, export_format_t* format);

// A file an export makes: the main output first, then the files it names
// beside it (a .bin, a .mtl, the skins as PNG), each by its file name alone.
// Its bytes are pieces written one after the other: a glTF buffer's
// sections go out as they were built, never copied into one block.
struct export_file_t {
  std::string name;
  std::vector<std::vector<uint8_t>> pieces;

  size_t size() const;
  std::vector<uint8_t> bytes() const;  // the pieces joined, for readers in memory
};

// Told steps done of total while an export works; false asks it to stop.
using export_progress_t = std::function<bool(int done, int total)>;

// What an export says besides its result: problems it worked round ("a skin
// that cannot be read"); the caller prints or shows them.
using export_notes_t = std::vector<std::string>;
