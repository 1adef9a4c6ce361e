// SPDX-License-Identifier: GPL-3.0-or-later
// The scene options of orvane-tool render and record: the rules that read
// them and the checks of the arguments beside them. No drawing, so the fuzz
// build has them.
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "model/mdx.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/camera_presets.h"
#include "view/hit_boxes.h"
#include "view/view_slots.h"

// The first line lists every option's form; the lines that follow explain those whose meaning is
// not plain from the form.
const char* const TOOL_VIEW_USAGE =
    "[--size WxH|N] [--mode wireframe|flat|smooth|textured] [--light|--no-light] [--shininess] [--skin FILE|none] "
    "[--merge MODEL[:SKIN]]... [--background FILE] [--water FILE] [--background-color R,G,B] "
    "[--shade-color R,G,B] [--wireframe-color R,G,B] [--light-color R,G,B] [--rotate X,Y] [--zoom F] [--view NAME] "
    "[--fit] [--turntable [SECONDS]] [--transparent] [--aa N]\n"
    "  --skin: without it, the skin the model names is looked for in the folders above the model "
    "(any letter case, TGA or PCX); none: no skin\n"
    "  --character MODEL.mdx: any model of a character's folder, in place of MODEL.mdx; "
    "--skins \"018 016 010\": head, body and legs skin numbers; --weapon pistol: w_pistol.mdx beside them\n"
    "  --hide-object N: leave out sub-object N (from 1, as the viewer's Objects page counts) of the main model; "
    "repeatable\n"
    "  --hitboxes: draw each sub-object's hit box over the models, one colour per sub-object\n"
    "  --view front|back|left|right|top|three-quarter: a fixed camera view, as keys 1 to 6 in the viewer, framed to "
    "fit every frame drawn (in place of --rotate)\n"
    "  --fit: frame the models so that every frame drawn (each of a record's range, every merged model) stays in the "
    "picture; without it the first frame is centred as the viewer's Center Model does\n"
    "  --turntable [SECONDS]: the camera goes once round the model over a record clip or a render --first/--last "
    "sequence, the animation playing, or held on a range of one frame (render: also a single frame), in SECONDS "
    "at 10 frames a second (a record clip: at its rate) or else over the frames drawn (6 seconds for one frame)\n"
    "  --transparent: the background at alpha 0, the model opaque and the water see-through (PNG pictures and "
    "clips that keep alpha, not TGA or AVI)\n"
    "  --aa 1|2|4|8: samples a pixel, smoothing edges, 4 for GIF, WebP, APNG, MP4 and WebM clips and 1 (none) for "
    "pictures and AVI files";

namespace {

// errno is cleared first because strtof sets it only on a failure. A value is refused when nothing
// was read, when text follows it ("1.5x"), when it is out of range ("1e99"), or when it is NaN or
// infinite ("nan"). `out` is written only on success.
bool parse_float(const char* text, float& out) {
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text, &end);
  if (errno || end == text || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// "A,B" or "A,B,C" as floats.
bool parse_floats(const char* text, float* out, int count) {
  // Every field but the last must end at a comma, and the last must have none. For count 3,
  // "0.5,1,0" reads "0.5", "1" and "0". "1,2" fails because its last field is missing a comma-free
  // tail, and "1,,2" fails on the empty field. Fields read before a failure stay written in `out`.
  std::string s(text);
  size_t start = 0;
  for (int i = 0; i < count; ++i) {
    const size_t comma = s.find(',', start);
    const bool last = i == count - 1;
    if (last != (comma == std::string::npos)) return false;
    if (!parse_float(s.substr(start, last ? std::string::npos : comma - start).c_str(), out[i])) return false;
    // After the last field `comma` is npos and this wraps, but `start` is not read again.
    start = comma + 1;
  }
  return true;
}

// Each channel must lie in 0 to 1 inclusive, so "1.2,0,0" is refused.
bool parse_color(const char* text, float out[3]) {
  if (!parse_floats(text, out, 3)) return false;
  for (int i = 0; i < 3; ++i)
    if (out[i] < 0 || out[i] > 1) return false;
  return true;
}

// Only a lowercase 'x' splits the text. "640x480" gives 640 by 480, "256" gives 256 by 256, and
// "x480" fails on its empty width. Each side must be 1 to 8192.
bool parse_size(const char* text, int& w, int& h) {
  const char* x = std::strchr(text, 'x');
  // "N" alone is a square (the size a thumbnailer asks for).
  if (!x) return tool_parse_int(text, w, 1, 8192) && (h = w, true);
  const std::string ws(text, x);
  return tool_parse_int(ws.c_str(), w, 1, 8192) && tool_parse_int(x + 1, h, 1, 8192);
}

// Names match exactly and with case. An unknown name leaves `mode` unchanged and fails.
bool parse_mode(const char* text, int& mode) {
  static const char* names[] = {"wireframe", "flat", "smooth", "textured"};
  for (int i = 0; i < 4; ++i)
    if (!std::strcmp(text, names[i])) {
      mode = i;  // the RENDER_ values follow this order
      return true;
    }
  return false;
}

}  // namespace

// The match ignores case, so "None" and "NONE" count too.
bool tool_view_no_skin(const std::string& skin) { return strcasecmp(skin.c_str(), "none") == 0; }

// The message reads "WHAT 'ARG'", or WHAT alone when arg is null.
int tool_view_usage_error(const char* command, const char* what, const char* arg) {
  const std::string message = arg ? std::string(what) + " '" + arg + "'" : std::string(what);
  return tool_usage_error(command, message.c_str(), TOOL_SYNTAX_SCENE);
}

namespace {

using Scene = tool_view_options_t;

// --background-color and the like: three numbers from 0 to 1.
template <bool Scene::*Have, float (Scene::*Color)[3]>
const char* color_rule(Scene& o, const char* v) {
  // The have-flag records whether parsing succeeded, so a refused colour is never applied by
  // tool_view_apply.
  o.*Have = parse_color(v, o.*Color);
  return tool_bad_unless(o.*Have);
}

// Each entry pairs an option (name, whether it takes a value, help text) with a rule that writes
// into the scene options. A rule returns nullptr to accept, or else an error. A repeated option
// overwrites the earlier one, except --merge and --hide-object, which add up.
const tool_rule_t<Scene> SCENE_RULES[] = {
    {{.name = "--light", .takes_value = false, .about = "lit, as the viewer's Light check box (the default)"}, [](Scene& o, const char*) -> const char* { return (o.light = true, nullptr); }},
    {{.name = "--no-light", .takes_value = false, .about = "unlit: flat colour and skin"}, [](Scene& o, const char*) -> const char* { return (o.light = false, nullptr); }},
    {{.name = "--shininess", .takes_value = false, .about = "adds the viewer's shininess highlight"}, [](Scene& o, const char*) -> const char* { return (o.shininess = true, nullptr); }},
    {{"--size", true, "WxH or N, each 1 to 8192"},
     [](Scene& o, const char* v) -> const char* {
       // haveSize follows the parse, though a failed size may already have written the width.
       return tool_bad_unless(o.haveSize = parse_size(v, o.width, o.height));
     }},
    {{"--mode", true, "wireframe, flat, smooth or textured"},
     [](Scene& o, const char* v) -> const char* { return tool_bad_unless(parse_mode(v, o.mode)); }},
    {{"--skin", true, "a TGA or PCX file, or none"}, [](Scene& o, const char* v) -> const char* { return (o.skin = v, nullptr); }},
    {{.name = "--background", .takes_value = true, .about = "a TGA or PCX picture behind the model"}, [](Scene& o, const char* v) -> const char* { return (o.background = v, nullptr); }},
    {{.name = "--water", .takes_value = true, .about = "a TGA or PCX picture drawn as the see-through water surface"}, [](Scene& o, const char* v) -> const char* { return (o.water = v, nullptr); }},
    {{.name = "--merge", .takes_value = true, .about = "draws another model with the main one, as the viewer's merge does (a weapon on a body), with its own skin after a colon; up to five"},
     [](Scene& o, const char* v) -> const char* {
       // Slot 0 holds the main model, so merges can use only the remaining slots.
       if (o.merges.size() == MODEL_SLOTS - 1) return "at most five --merge models";
       // MODEL:SKIN, split at the last colon.
       std::string s(v);
       // The split is at the last colon: "a:b.mdx:s.tga" gives model "a:b.mdx" and skin "s.tga".
       // "w.mdx:" gives an empty skin, which is then looked up. ":s.tga" is stored but refused for
       // its empty model.
       const size_t colon = s.rfind(':');
       tool_merge_t m{s, ""};
       if (colon != std::string::npos) m = {s.substr(0, colon), s.substr(colon + 1)};
       o.merges.push_back(m);
       return tool_bad_unless(!m.model.empty());
     }},
    {{"--background-color", true, "R,G,B, each 0 to 1"}, color_rule<&Scene::haveBackgroundColor, &Scene::backgroundColor>},
    {{"--shade-color", true, "R,G,B, each 0 to 1"}, color_rule<&Scene::haveShadeColor, &Scene::shadeColor>},
    {{"--wireframe-color", true, "R,G,B, each 0 to 1"}, color_rule<&Scene::haveWireframeColor, &Scene::wireframeColor>},
    {{"--light-color", true, "R,G,B, each 0 to 1"}, color_rule<&Scene::haveLightColor, &Scene::lightColor>},
    {{"--rotate", true, "X,Y in degrees"},
     [](Scene& o, const char* v) -> const char* {
       // haveRotate is set even when parsing fails. The angles then hold 0 or whatever was read
       // before the failure.
       float r[2] = {0, 0};
       const bool ok = parse_floats(v, r, 2);
       o.rotateX = r[0];
       o.rotateY = r[1];
       o.haveRotate = true;
       return tool_bad_unless(ok);
     }},
    {{"--view", true, "front, back, left, right, top or three-quarter"},
     [](Scene& o, const char* v) -> const char* { return tool_bad_unless((o.preset = camera_preset_find(v)) >= 0); }},
    {{"--fit", false}, [](Scene& o, const char*) -> const char* { return (o.fit = true, nullptr); }},
    {{"--zoom", true, "a number above 0"},
     [](Scene& o, const char* v) -> const char* { return tool_bad_unless(parse_float(v, o.zoom) && o.zoom > 0); }},
    {{"--character", true},
     [](Scene& o, const char* v) -> const char* { return tool_bad_unless(*(o.character = v).c_str() != '\0'); }},
    {{"--skins", true},
     [](Scene& o, const char* v) -> const char* {
       // haveSkinSet holds whether character_parse_skin_set accepted the text.
       return tool_bad_unless(o.haveSkinSet = character_parse_skin_set(v, o.skinSet));
     }},
    {{"--weapon", true},
     [](Scene& o, const char* v) -> const char* { return tool_bad_unless(*(o.weapon = v).c_str() != '\0'); }},
    {{"--hide-object", true, "a sub-object number from 1 to 8"},
     [](Scene& o, const char* v) -> const char* {
       int n = 0;
       // Numbers run from 1, so n = 1 sets bit 0. Repeats are ORed in, and giving the same number
       // twice is the same as giving it once.
       if (!tool_parse_int(v, n, 1, MDX_MAX_OBJECTS)) return TOOL_BAD_VALUE;
       o.hiddenObjects |= 1u << (n - 1);
       return nullptr;
     }},
    {{"--hitboxes", false}, [](Scene& o, const char*) -> const char* { return (o.hitBoxes = true, nullptr); }},
    {{"--turntable", false, "a number of seconds above 0, at most 3600", true},
     [](Scene& o, const char* v) -> const char* {
       o.turntable = true;
       // The value is optional, and v is null when none was given. turntableSeconds then stays 0,
       // which means the command's own length.
       if (!v) return nullptr;
       return tool_bad_unless(parse_float(v, o.turntableSeconds) && o.turntableSeconds > 0 &&
                              o.turntableSeconds <= 3600);
     }},
    {{"--transparent", false}, [](Scene& o, const char*) -> const char* { return (o.transparent = true, nullptr); }},
    {{"--aa", true, "1, 2, 4 or 8"},
     [](Scene& o, const char* v) -> const char* {
       // x & (x - 1) is 0 only for powers of two, so 1, 2, 4 and 8 pass. 3 (3 & 2 = 2) and 6 fail.
       const bool ok = tool_parse_int(v, o.samples, 1, 8) && (o.samples & (o.samples - 1)) == 0;
       return tool_bad_unless(ok);
     }},
};

}  // namespace

std::vector<tool_option_t> tool_view_option_table() {
  std::vector<tool_option_t> table;
  tool_add_options(table, SCENE_RULES);
  return table;
}

std::vector<tool_option_t> tool_view_model_option_table() {
  return tool_view_options_named({"--skin", "--merge", "--character", "--skins", "--weapon", "--hide-object",
                                  "--hitboxes"});
}

std::vector<tool_option_t> tool_view_options_named(std::initializer_list<const char*> names) {
  std::vector<tool_option_t> table;
  // Every name given must be one of SCENE_RULES, because the result of tool_find_rule is
  // dereferenced unchecked.
  for (const char* name : names) table.push_back(tool_find_rule(SCENE_RULES, name)->option);
  return table;
}

bool tool_view_take(const char* command, const char* name, const char* value, tool_view_options_t& o, int& status) {
  const tool_rule_t<Scene>* rule = tool_find_rule(SCENE_RULES, name);
  // False tells tool_view_parse_options to try the command's own rules for this name.
  if (!rule) return false;
  status = tool_apply_rule(command, TOOL_SYNTAX_SCENE, *rule, o, value);
  return true;
}

int tool_view_check_scene(const char* command, const tool_view_options_t& o) {
  // These conflicts are checked only after the whole line is read, since the options may come in
  // any order.
  if (o.preset >= 0 && o.haveRotate) return tool_view_usage_error(command, "--view cannot go with --rotate", nullptr);
  if (o.transparent && (o.haveBackgroundColor || !o.background.empty()))
    return tool_view_usage_error(command, "--transparent cannot go with --background or --background-color", nullptr);
  return TOOL_OK;
}

int tool_view_positionals(const char* command, const std::vector<const char*>& positional, const char* out_name,
                          tool_view_options_t& o, std::string* out) {
  // Without --character the line is MODEL then OUT: "a.mdx out.png" sets model a.mdx and out
  // out.png. With it, only OUT is given, and the character's model is used as MODEL.
  if (int status = tool_view_check_scene(command, o); status != TOOL_OK) return status;
  if (o.character.empty()) {
    // --skins and --weapon only choose parts of a character, so without one they are refused.
    if (o.haveSkinSet || !o.weapon.empty())
      return tool_view_usage_error(command, "--skins and --weapon go with --character", nullptr);
    if (positional.size() != 2)
      return tool_view_usage_error(command, (std::string("expected MODEL.mdx and ") + out_name).c_str(), nullptr);
    o.model = positional[0];
  } else {
    if (positional.size() == 2)
      return tool_view_usage_error(command, "--character takes the place of MODEL.mdx, not both", nullptr);
    if (positional.size() != 1)
      return tool_view_usage_error(command, (std::string("expected ") + out_name + " after the options").c_str(),
                                   nullptr);
    // The character fills the merge slots itself.
    if (!o.merges.empty()) return tool_view_usage_error(command, "--merge cannot go with --character", nullptr);
    o.model = o.character;
  }
  *out = positional.back();
  return TOOL_OK;
}

bool tool_view_check_objects(const char* command, const tool_view_options_t& o,
                             const mdx_model_t* const (&models)[MODEL_SLOTS]) {
  // Only the first hidden number past the main model's objects is reported. With 4 sub-objects,
  // "--hide-object 6" sets bit 5, and since 5 >= 4 it prints "has 4 sub-objects".
  const int objects = mdx_object_count(models[0]);
  for (int n = 0; n < MDX_MAX_OBJECTS; ++n) {
    if (!(o.hiddenObjects >> n & 1u) || n < objects) continue;
    std::fprintf(stderr, "orvane-tool %s: --hide-object %d: '%s' has %d sub-object%s\n", command, n + 1,
                 o.model.c_str(), objects, objects == 1 ? "" : "s");
    return false;
  }
  // Hit boxes on models that have none bring only a warning; the check still succeeds.
  if (!o.hitBoxes) return true;
  bool any = false;
  for (const mdx_model_t* m : models) any = any || hit_box_objects(m) > 0;
  if (!any) std::fprintf(stderr, "orvane-tool %s: --hitboxes: the models have no hit boxes\n", command);
  return true;
}
