// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The models orvane-tool export takes, read from disk as render would show
// them (the main model or a character's parts, the merged models, their
// skins and the sub-objects left out) but drawn by nothing, so the export
// loads no OpenGL.
#include <string>

#include "export/export_scene.h"
#include "image/image.h"
#include "model/character_load.h"
#include "tool/tool_view.h"

class ExportModels final : public CharacterSlots {
public:
  explicit ExportModels(const char* command) : command_(command) {}

  // Reads every model and skin `o` names (o.model then names the main
  // model, a character's body). A model that cannot be read ends it; a skin
  // that cannot be read leaves its model untextured, after a warning. False
  // after a message on standard error.
  bool load(tool_view_options_t& o);
  // The slots that hold a model, in order, each named after its file.
  export_scene_t scene() const;

  std::string file(const std::string& name, int, bool) override { return name; }
  bool readModel(int slot, const std::string& path) override;
  bool readSkin(int slot, const std::string& path) override;
  bool stopAtFirstProblem() const override { return true; }
  const mdx_model_t* model(int slot) const override { return models_[slot].get(); }
  void emptyModel(int slot) override { models_[slot].reset(); }
  void emptySkin(int slot) override { skins_[slot].reset(); }

private:
  bool loadCharacter(tool_view_options_t& o, bool* assembled);
  // The skin the model of a slot names, looked up around it.
  void findSkin(int slot);

  const char* command_;
  mdx_model_ptr models_[CHARACTER_SLOTS];
  image_ptr skins_[CHARACTER_SLOTS];
  std::string paths_[CHARACTER_SLOTS];
  unsigned hidden_ = 0;  // of the main model
};
