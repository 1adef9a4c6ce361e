#pragma once
// The scene options shared by orvane-tool render and record, and the
// offscreen view they build: same ModelView, same draw as the window.
#include <memory>
#include <string>
#include <vector>

#include "model/character.h"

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
  int mode = -1;  // -1: textured with a skin, smooth without
  bool light = true, shininess = false;
  float rotateX = 0, rotateY = 0;
  bool haveBackgroundColor = false, haveShadeColor = false, haveWireframeColor = false, haveLightColor = false;
  float backgroundColor[3] = {}, shadeColor[3] = {}, wireframeColor[3] = {}, lightColor[3] = {};
};

// The scene options' part of a usage line.
extern const char* const TOOL_VIEW_USAGE;

enum { VIEW_OPTION_NONE = 0, VIEW_OPTION_TAKEN = 1, VIEW_OPTION_BAD = -1 };
// Takes argv[i] (and its value, advancing i) when it is a scene option.
// VIEW_OPTION_BAD after printing a usage error for command.
int tool_view_option(const char* command, int argc, char** argv, int& i, tool_view_options_t& o);

// Whole decimal or floating numbers, nothing else.
bool tool_view_parse_int(const char* text, int& out);

// Checks the positional arguments against --character (MODEL comes from one
// or the other) and sets o.model and *out. TOOL_OK, or TOOL_USAGE after the
// usage error; `out_name` shows the output in it ("OUT.tga").
int tool_view_positionals(const char* command, const std::vector<const char*>& positional, const char* out_name,
                          tool_view_options_t& o, std::string* out);

// An offscreen view with o.model in slot 0 (or the character of o.character
// assembled, o.model then naming its body) and every other scene option
// applied, centred on the main model; null after a message on standard error.
std::unique_ptr<ModelView> tool_view_open(const char* command, tool_view_options_t& o);

// Loads a picture into a texture slot; false after a message naming `what`.
bool tool_view_load_texture(const char* command, ModelView& view, const std::string& path, int slot, const char* what);

// Puts the character of o.character into the view's slots: body, head and
// legs with the skins of the chosen set, and the chosen weapon. A folder that
// holds no character gives o.character alone in slot 0. *assembled tells
// which happened; false after a message on standard error.
bool tool_view_load_character(const char* command, ModelView& view, tool_view_options_t& o, bool* assembled);

int tool_view_usage_error(const char* command, const char* what, const char* arg);
// For a subcommand's own options that take a value: when argv[i] is one of
// `names` (null-ended), moves i to the value and stores it in *value. Returns
// VIEW_OPTION_TAKEN, or VIEW_OPTION_BAD after printing the usage error.
int tool_view_take_value(const char* command, int argc, char** argv, int& i, const char* const* names,
                         const char** value);
