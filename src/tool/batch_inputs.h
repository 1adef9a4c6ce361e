// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The models of a batch render: files named on the line, the models of a
// folder all the way down, and every model entry of an archive; and the
// picture each is written to.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "pak/pak.h"

struct batch_archive_t {
  std::string path;
  std::vector<pak_entry_t> entries;
  uint64_t size = 0;
  std::unordered_map<std::string, size_t> byName;  // the first entry of each name
};

struct batch_model_t {
  // The model's path as it is shown and named after: an archive entry's
  // name, a folder's file below that folder, or a file as given.
  std::string name;
  std::string file;  // a file of its own, or the archive
  int archive = -1;  // index into batch_list_t::archives
  size_t entry = 0;
};

struct batch_list_t {
  std::vector<batch_archive_t> archives;
  std::vector<batch_model_t> models;
  // "'INPUT': why" for each input that gave nothing to draw.
  std::vector<std::string> problems;
};

// Lists the models of every input in line order; a folder's and an
// archive's own in name order.
void batch_list_inputs(const std::vector<std::string>& inputs, batch_list_t& out);

// The bytes of an archive entry by name (exact, as the PAK panel looks
// up a skin); false, *error saying why, when there is none or it is broken.
bool batch_read_entry(const batch_archive_t& archive, const std::string& name, std::vector<uint8_t>& out,
                      std::string* error);
// The model's bytes, from its file or its archive.
bool batch_read_model(const batch_list_t& list, const batch_model_t& model, std::vector<uint8_t>& out,
                      std::string* error);

// Picture names after the model's path: "models/actors/thug/body.mdx" gives
// "models_actors_thug_body.png". A name already given gets "-2", "-3", ...
// before the extension, so no picture is written over another of the run.
class BatchNames {
public:
  std::string take(const std::string& model_path);

private:
  std::set<std::string> used_;
};
