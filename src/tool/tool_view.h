// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scene options shared by orvane-tool render and record, and the
// offscreen view they build: same ModelView, same draw as the window.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/character.h"
#include "model/character_load.h"
#include "tool/tool_args.h"
#include "view/turntable.h"
#include "view/view_slots.h"

class ModelView;

// The view's size in the main window at its first shown layout: the 690 x 550
// outer window less a 8-pixel frame at the sides and bottom, a 31-pixel title
// bar and a 20-pixel menu bar gives a 674 x 491 client area; the PAK panel
// takes 170 of the width and the progress bar and pages 120 of the height.
constexpr int TOOL_VIEW_WIDTH = 674 - 170;
constexpr int TOOL_VIEW_HEIGHT = 491 - 120;

struct tool_merge_t {
  std::string model, skin;
};

struct tool_view_options_t {
  std::string model, skin, background, water;
  std::vector<tool_merge_t> merges;
  // --character: any model of a character folder, in place of MODEL; its
  // skin set ("HEAD BODY LEGS" numbers) and weapon ("" or "none": none).
  std::string character, weapon;
  bool haveSkinSet = false;
  int skinSet[CHARACTER_PARTS] = {};
  int width = TOOL_VIEW_WIDTH, height = TOOL_VIEW_HEIGHT;
  bool haveSize = false;
  int mode = -1;  // -1: textured with a skin, smooth without
  bool light = true, shininess = false;
  float rotateX = 0, rotateY = 0;
  bool haveRotate = false;
  // --view: a CAMERA_ preset, -1 for none. --fit: frame the models over
  // every frame the command draws rather than the first.
  int preset = -1;
  bool fit = false;
  float zoom = 1;
  // --hide-object N (from 1, as the viewer's "Objects" page numbers them):
  // bit N - 1 leaves that sub-object of the main model out. --hitboxes.
  unsigned hiddenObjects = 0;
  bool hitBoxes = false;
  // --transparent: the background at alpha 0 (view's VIEW_TRANSPARENT).
  bool transparent = false;
  // --aa: samples a pixel; 0 until the command puts in its default.
  int samples = 0;
  // --turntable [SECONDS]: the camera goes once round over the frames
  // drawn; seconds 0 for the commands' own length.
  bool turntable = false;
  float turntableSeconds = 0;
  bool haveBackgroundColor = false, haveShadeColor = false, haveWireframeColor = false, haveLightColor = false;
  float backgroundColor[3] = {}, shadeColor[3] = {}, wireframeColor[3] = {}, lightColor[3] = {};
};

// The scene options' part of a usage line.
extern const char* const TOOL_VIEW_USAGE;

// The scene options, for a command to add its own to and hand to
// tool_parse_line.
std::vector<tool_option_t> tool_view_option_table();
// Only those that say which models are shown and how (--skin, --merge,
// --character, --skins, --weapon, --hide-object, --hitboxes), for commands
// that take the models and not the drawing.
std::vector<tool_option_t> tool_view_model_option_table();
// The scene options of these names, for a command that takes a few of them.
std::vector<tool_option_t> tool_view_options_named(std::initializer_list<const char*> names);
// Applies the scene option `name` to o: false when it is none; otherwise
// status is TOOL_OK, or TOOL_USAGE after the usage error.
bool tool_view_take(const char* command, const char* name, const char* value, tool_view_options_t& o, int& status);


// The scene options that cannot go together: TOOL_OK, or TOOL_USAGE after
// the usage error.
int tool_view_check_scene(const char* command, const tool_view_options_t& o);

// --hide-object against the main model's sub-objects (models[0]), and
// --hitboxes over models that have none, which is told but goes on. False
// after saying which sub-object the main model lacks.
bool tool_view_check_objects(const char* command, const tool_view_options_t& o,
                             const mdx_model_t* const (&models)[MODEL_SLOTS]);

// Checks the positional arguments against --character (MODEL comes from one
// or the other) and sets o.model and *out. TOOL_OK, or TOOL_USAGE after the
// usage error; `out_name` shows the output in it ("OUT.tga").
int tool_view_positionals(const char* command, const std::vector<const char*>& positional, const char* out_name,
                          tool_view_options_t& o, std::string* out);

// Reads a render or record line's options: the scene options (those of
// `table`) into o.view, the command's own `rules` into o, and the
// arguments, in order, into `positional`. As tool_parse_line: true to go
// on, else the command ends with `status`.
template <class Options, size_t N>
bool tool_view_parse_options(const char* command, int argc, char** argv, const tool_rule_t<Options> (&rules)[N],
                             Options& o, std::vector<const char*>& positional, int& status,
                             std::vector<tool_option_t> table = tool_view_option_table()) {
  tool_add_options(table, rules);
  auto take = [&](const tool_option_t* option, const char* value) {
    int taken = TOOL_OK;
    if (!option)
      positional.push_back(value);
    else if (!tool_view_take(command, option->name, value, o.view, taken))
      taken = tool_apply_rule(command, TOOL_SYNTAX_SCENE, *tool_find_rule(rules, option->name), o, value);
    return taken;
  };
  return tool_parse_line(command, TOOL_SYNTAX_SCENE, argc, argv, table, take, status);
}

// tool_view_parse_options, then the arguments checked by
// tool_view_positionals into o.view.model and o.out.
template <class Options, size_t N>
bool tool_view_parse_line(const char* command, int argc, char** argv, const tool_rule_t<Options> (&rules)[N],
                          const char* out_name, Options& o, int& status,
                          std::vector<tool_option_t> table = tool_view_option_table()) {
  std::vector<const char*> positional;
  if (!tool_view_parse_options(command, argc, argv, rules, o, positional, status, std::move(table))) return false;
  status = tool_view_positionals(command, positional, out_name, o.view, &o.out);
  return status == TOOL_OK;
}

// An offscreen view with o.model in slot 0 (or the character of o.character
// assembled, o.model then naming its body) and every other scene option
// applied, centred on the main model; null after a message on standard error.
std::unique_ptr<ModelView> tool_view_open(const char* command, tool_view_options_t& o);
// --background and --water into their texture slots; false after a message.
bool tool_view_load_backdrops(const char* command, ModelView& view, const tool_view_options_t& o);
// The rest of the scene options, once the models and their skins are in the
// view: sub-objects, mode (textured when `skinned` and no --mode), light,
// colours and the camera centred on the main model. False after a message.
bool tool_view_apply(const char* command, ModelView& view, const tool_view_options_t& o, bool skinned);
// With --fit, frames the models over frames first..last at the chosen turn
// (and --zoom on that), with --turntable at every turn; without, leaves the
// camera as tool_view_open set it.
void tool_view_fit(ModelView& view, const tool_view_options_t& o, int first, int last);
// The frames and turns of a sequence or clip of first..last (first == last
// holds one frame) at fps, as --turntable asks.
clip_plan_t tool_view_plan(const ModelView& view, const tool_view_options_t& o, int first, int last, int fps);

// Loads a picture into a texture slot; false after a message naming `what`.
// Reads a model into a slot; false after "cannot read model 'PATH': why".
bool tool_view_set_model(const char* command, ModelView& view, int slot, const std::string& path);

bool tool_view_load_texture(const char* command, ModelView& view, const std::string& path, int slot, const char* what);

// "none" as a --skin or --merge skin: drawn untextured, and no skin looked for.
bool tool_view_no_skin(const std::string& skin);

// The file of the first skin `model` names, looked up in the folders above
// model_path (model/skin_lookup.h); "" after saying on standard error that
// none was found.
std::string tool_find_model_skin(const char* command, const mdx_model_t* model, const std::string& model_path);

// Without a skin given, the first skin the model in `slot` names, looked up
// in the folders above model_path (model/skin_lookup.h), goes into its
// texture slot. Says on standard error which file it used, or that none was
// found; false when none was loaded.
bool tool_view_find_skin(const char* command, ModelView& view, int slot, const std::string& model_path);

// What o.character is: a model of a character folder (then *c is the
// character and *choice the parts --skins and --weapon choose), a model
// alone (in a folder that holds no character), or a mistake, told on
// standard error.
enum class tool_character_found_t { found, lone_model, failed };
tool_character_found_t tool_character_choose(const char* command, const tool_view_options_t& o, character_t* c,
                                             character_choice_t* choice);
// The warning that parts of an assembled character have other frame counts
// than its body (`frames` frames, its model `body`), when they have.
void tool_character_warn_frames(const char* command, const std::string& body, size_t frames,
                                const std::vector<character_frame_mismatch_t>& mismatches);

// Puts the character of o.character into the view's slots: body, head and
// legs with the skins of the chosen set, and the chosen weapon. A folder that
// holds no character gives o.character alone in slot 0. *assembled tells
// which happened; false after a message on standard error.
bool tool_view_load_character(const char* command, ModelView& view, tool_view_options_t& o, bool* assembled);

// "orvane-tool COMMAND: WHAT 'ARG'" (no ARG when null) and the pointer to
// --help; returns TOOL_USAGE.
int tool_view_usage_error(const char* command, const char* what, const char* arg);
