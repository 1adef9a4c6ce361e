// SPDX-License-Identifier: GPL-3.0-or-later
// --character of orvane-tool render and record: the parts of a character
// folder in the view's slots, as the window assembles them.
#include <string>

#include "model/character.h"
#include "tool/tool_view.h"
#include "view/character_assembly.h"
#include "view/model_view.h"

namespace {

// A character folder on disk: entries are paths; the first problem, told on
// standard error, ends the command.
class DiskFiles : public CharacterFiles {
public:
  DiskFiles(const char* command, ModelView& view) : command_(command), view_(view) {}
  std::string file(const std::string& name, int, bool) override { return name; }
  bool readModel(int slot, const std::string& path) override { return tool_view_set_model(command_, view_, slot, path); }
  bool readSkin(int slot, const std::string& path) override {
    return tool_view_load_texture(command_, view_, path, skin_texture_slot(slot), "skin");
  }
  bool stopAtFirstProblem() const override { return true; }

private:
  const char* command_;
  ModelView& view_;
};

}  // namespace

bool tool_view_load_character(const char* command, ModelView& view, tool_view_options_t& o, bool* assembled) {
  *assembled = false;
  character_t c;
  character_choice_t choice;
  switch (tool_character_choose(command, o, &c, &choice)) {
    case tool_character_found_t::failed:
      return false;
    case tool_character_found_t::lone_model:
      o.model = o.character;
      return tool_view_set_model(command, view, CHARACTER_BODY_SLOT, o.model);
    case tool_character_found_t::found:
      break;
  }
  DiskFiles files(command, view);
  if (!character_assemble(view, c, choice, files)) return false;
  o.model = c.parts[CHARACTER_BODY];
  *assembled = true;
  tool_character_warn_frames(command, o.model, view.model(CHARACTER_BODY_SLOT)->frames.size(),
                             character_frame_mismatches(view, c, choice));
  return true;
}
