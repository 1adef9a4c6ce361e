// SPDX-License-Identifier: GPL-3.0-or-later
// The offscreen view of orvane-tool render and record, built from the scene
// options (read in tool_view_options.cpp).
#include "tool/tool_view.h"

#include <cstdio>

#include "view/camera_presets.h"
#include "view/model_view.h"

// The path is copied into a NUL-terminated char buffer, and that buffer's data goes to
// loadTexture. `what` only names the picture in the failure message, for example "skin",
// "background" or "water texture".
bool tool_view_load_texture(const char* command, ModelView& view, const std::string& path, int slot,
                            const char* what) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  if (view.loadTexture(buffer.data(), slot)) return true;
  std::fprintf(stderr, "orvane-tool %s: cannot load %s '%s' (a TGA, PCX, PNG or JPEG picture is needed)\n", command, what,
               path.c_str());
  return false;
}

// setModel fills `error` with the reason it failed, and that reason ends the message. On success
// nothing is printed.
bool tool_view_set_model(const char* command, ModelView& view, int slot, const std::string& path) {
  std::string error;
  if (view.setModel(slot, path.c_str(), &error)) return true;
  std::fprintf(stderr, "orvane-tool %s: cannot read model '%s': %s\n", command, path.c_str(), error.c_str());
  return false;
}

namespace {

// --hide-object and --hitboxes, once the models are in their slots (a new
// model shows all of its sub-objects).
bool tool_view_show_objects(const char* command, ModelView& view, const tool_view_options_t& o) {
  // The pointers of every slot, merged ones included, are gathered because the hit-box check looks
  // over all models. The --hide-object check uses only slot 0.
  const mdx_model_t* models[MODEL_SLOTS];
  for (int slot = 0; slot < MODEL_SLOTS; ++slot) models[slot] = view.model(slot);
  if (!tool_view_check_objects(command, o, models)) return false;
  // Bit n hides sub-object n of slot 0 only, so "--hide-object 3" sets bit 2 and hides object 2 of
  // the main model. The check above has already refused bits past the model's object count.
  for (int n = 0; n < MDX_MAX_OBJECTS; ++n)
    if (o.hiddenObjects >> n & 1u) view.setObjectHidden(0, n, true);
  view.setFlag(VIEW_HITBOXES, o.hitBoxes);
  return true;
}

}  // namespace

// The context is made current before anything else, so the model and texture loads that follow go
// into it. After that come the main model or character, the merged models with their skins, the
// main skin, the backdrops, and finally the options that need the loaded models.
std::unique_ptr<ModelView> tool_view_open(const char* command, tool_view_options_t& o) {
  auto view = std::make_unique<ModelView>(o.width, o.height);
  if (!view->hasContext() || !view->makeCurrent()) {
    std::fprintf(stderr, "orvane-tool %s: no OpenGL context could be had (EGL offscreen)\n", command);
    return nullptr;
  }
  if (o.samples > 1) {
    // setSamples returns the count the context granted. A smaller count is only a warning: with
    // --aa 8 and 4 granted, drawing goes on at 4.
    const int had = view->setSamples(o.samples);
    if (had < o.samples)
      std::fprintf(stderr, "orvane-tool %s: --aa %d: this OpenGL gives %d sample%s a pixel; drawing with %d\n", command,
                   o.samples, had, had == 1 ? "" : "s", had);
  }
  view->setFlag(VIEW_TRANSPARENT, o.transparent);
  // This is true only when a character was assembled. A lone model from --character leaves it
  // false, so its skin is still looked for below.
  bool character = false;
  if (!o.character.empty()) {
    if (!tool_view_load_character(command, *view, o, &character)) return nullptr;
  } else if (!tool_view_set_model(command, *view, 0, o.model)) {
    return nullptr;
  }
  // "--skin none" keeps every model as it is, without looking.
  const bool none = tool_view_no_skin(o.skin);
  // Merge i goes into slot i + 1, because slot 0 holds the main model.
  for (size_t i = 0; i < o.merges.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const std::string& skin = o.merges[i].skin;
    if (!tool_view_set_model(command, *view, slot, o.merges[i].model)) return nullptr;
    // A merge without its own skin is looked up unless the main --skin is none. A failed lookup is
    // not fatal. A named skin that fails to load ends the open, while a merge skin of "none" stays
    // untextured.
    if (skin.empty() && !none)
      tool_view_find_skin(command, *view, slot, o.merges[i].model);
    else if (!skin.empty() && !tool_view_no_skin(skin) &&
             !tool_view_load_texture(command, *view, skin, skin_texture_slot(slot), "skin"))
      return nullptr;
  }
  // `skinned` picks the default render mode. "--skin none" leaves it false, so the model is drawn
  // smooth unless --mode is given.
  bool skinned = character;
  if (o.skin.empty() && !character)
    skinned = tool_view_find_skin(command, *view, 0, o.model);
  else if (!o.skin.empty() && !none) {
    if (!tool_view_load_texture(command, *view, o.skin, skin_texture_slot(0), "skin")) return nullptr;
    skinned = true;
  }
  // tool_view_apply runs last because it checks sub-objects against the loaded models and centres
  // on them.
  if (!tool_view_load_backdrops(command, *view, o) || !tool_view_apply(command, *view, o, skinned)) return nullptr;
  return view;
}

bool tool_view_load_backdrops(const char* command, ModelView& view, const tool_view_options_t& o) {
  // Each backdrop's flag is set only after its picture loaded, so a failed load leaves the flag
  // off.
  if (!o.background.empty()) {
    if (!tool_view_load_texture(command, view, o.background, TEXTURE_BACKGROUND, "background")) return false;
    view.setFlag(VIEW_BACKGROUND, true);
  }
  if (!o.water.empty()) {
    if (!tool_view_load_texture(command, view, o.water, TEXTURE_WATER, "water texture")) return false;
    view.setFlag(VIEW_WATER, true);
  }
  return true;
}

bool tool_view_apply(const char* command, ModelView& view, const tool_view_options_t& o, bool skinned) {
  if (!tool_view_show_objects(command, view, o)) return false;

  // mode -1 means no --mode was given, so it is textured when skinned and smooth otherwise.
  view.setRenderMode(o.mode >= 0 ? o.mode : skinned ? RENDER_TEXTURED : RENDER_SMOOTH);
  view.setFlag(VIEW_LIGHT, o.light);
  view.setFlag(VIEW_SHININESS, o.shininess);
  if (o.haveBackgroundColor) view.setBackgroundColor(o.backgroundColor[0], o.backgroundColor[1], o.backgroundColor[2]);
  if (o.haveShadeColor) view.setShadeColor(o.shadeColor[0], o.shadeColor[1], o.shadeColor[2]);
  if (o.haveWireframeColor) view.setWireframeColor(o.wireframeColor[0], o.wireframeColor[1], o.wireframeColor[2]);
  if (o.haveLightColor) view.setLightColor(o.lightColor[0], o.lightColor[1], o.lightColor[2]);
  // centerModel sets the distance that --zoom then divides, so the zoom has to follow it.
  view.centerModel();
  // 2 brings the camera twice as close as the framing that fits the model.
  view.distance /= o.zoom;
  view.rotationX = o.rotateX;
  view.rotationY = o.rotateY;
  // A preset replaces the --rotate angles. tool_view_check_scene refuses the two together.
  if (o.preset >= 0) {
    view.rotationX = camera_preset(o.preset).rotationX;
    view.rotationY = camera_preset(o.preset).rotationY;
  }
  return true;
}

void tool_view_fit(ModelView& view, const tool_view_options_t& o, int first, int last) {
  // A preset is framed as the viewer frames it, over what is drawn.
  if (!o.fit && o.preset < 0) return;
  // When fitFrames returns false, the camera keeps the framing tool_view_open gave it, already
  // zoomed. When it succeeds, --zoom is applied again to the new distance.
  if (view.fitFrames(first, last, o.turntable)) view.distance /= o.zoom;
}

clip_plan_t tool_view_plan(const ModelView& view, const tool_view_options_t& o, int first, int last, int fps) {
  // The turntable starts from the camera's current turn, rotationY.
  return turntable_plan(first, last, o.turntable, o.turntableSeconds, fps, view.rotationY);
}
