// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool uvmap: the skin layout as a PNG file, the template a skin
// painter starts from: every triangle's texture coordinates as lines over
// the skin (or over transparency), a colour per sub-object, the triangles
// turned away from render's camera fainter. Drawn without OpenGL.
#include <cstdio>
#include <string>

#include "image/picture.h"
#include "image/png.h"
#include "io/file_name.h"
#include "model/md2_read.h"
#include "model/skin_layout.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/camera_presets.h"
#include "view/camera_ray.h"

namespace {

const char* const COMMAND = "uvmap";

struct uvmap_line_t {
  tool_view_options_t view;
  std::string out;
  int frame = 0;
};

const tool_rule_t<uvmap_line_t> UVMAP_RULES[] = {
    {{.name = "--frame",
      .takes_value = true,
      .good = "a frame number from 0",
      .about = "the frame whose faces turned away from the camera are drawn fainter, from 0 (the first when not given)"},
     [](uvmap_line_t& o, const char* v) { return tool_bad_unless(tool_parse_int(v, o.frame, 0)); }},
};

// TOOL_GO_ON, or the status to end with after the usage error.
int parse(int argc, char** argv, uvmap_line_t& o) {
  int status = TOOL_OK;
  if (!tool_view_parse_line(COMMAND, argc, argv, UVMAP_RULES, "OUT.png", o, status,
                            tool_view_options_named({"--skin", "--size", "--hide-object", "--view"})))
    return status;
  if (!has_extension(o.out.c_str(), ".png"))
    return tool_view_usage_error(COMMAND, "OUT must end in .png, not", o.out.c_str());
  return TOOL_GO_ON;
}

// The camera render shows the frame from: the --view turn (none without),
// framed on the frame as the viewer's Center Model frames it.
void render_eye(const mdx_model_t& model, const uvmap_line_t& o, float eye[4]) {
  camera_pose_t pose;
  if (o.view.preset >= 0) {
    pose.rotationX = camera_preset(o.view.preset).rotationX;
    pose.rotationY = camera_preset(o.view.preset).rotationY;
  }
  bounds_t box{};
  if (mdx_frame_bounds(&model, box, o.frame) && box.minX <= box.maxX) {
    const camera_framing_t framing =
        camera_fit(box, pose.rotationX, pose.rotationY, float(TOOL_VIEW_WIDTH) / float(TOOL_VIEW_HEIGHT));
    pose.panX = framing.panX, pose.panY = framing.panY, pose.distance = framing.distance;
  }
  camera_eye(pose, eye);
  eye[3] = 1;
}

}  // namespace

int tool_uvmap_check(int argc, char** argv) {
  uvmap_line_t o;
  return parse(argc, argv, o);
}

int tool_uvmap(int argc, char** argv) {
  uvmap_line_t o;
  if (const int status = parse(argc, argv, o); status != TOOL_GO_ON) return status;

  std::string error;
  const mdx_model_ptr model = model_read_file(o.view.model.c_str(), &error);
  if (!model) return tool_fail(COMMAND, "cannot read model '%s': %s", o.view.model.c_str(), error.c_str());
  const mdx_model_t* models[MODEL_SLOTS] = {model.get()};
  if (!tool_view_check_objects(COMMAND, o.view, models)) return TOOL_FAILED;
  if (size_t(o.frame) >= model->frames.size())
    return tool_fail(COMMAND, "--frame %d: '%s' has %zu frame%s", o.frame, o.view.model.c_str(),
                     model->frames.size(), model->frames.size() == 1 ? "" : "s");

  // Without --skin the skin the model names, when it is found; without one,
  // transparency.
  std::string skinPath = o.view.skin;
  if (skinPath.empty()) skinPath = tool_find_model_skin(COMMAND, model.get(), o.view.model);
  image_ptr skin;
  if (!skinPath.empty() && !tool_view_no_skin(skinPath)) {
    skin = picture_read_file(skinPath, picture_kind_in_name(skinPath), &error);
    if (!skin) return tool_fail(COMMAND, "cannot read skin: %s", error.c_str());
    if (o.view.skin.empty()) std::fprintf(stderr, "orvane-tool %s: skin: %s\n", COMMAND, skinPath.c_str());
  }

  skin_layout_options_t options;
  if (o.view.haveSize) options.width = o.view.width, options.height = o.view.height;
  options.skin = skin.get();
  options.frame = o.frame;
  options.hidden = o.view.hiddenObjects;
  render_eye(*model, o, options.eye);
  image_t picture;
  if (!skin_layout_draw(*model, options, picture, &error))
    return tool_fail(COMMAND, "cannot draw the layout of '%s': %s%s", o.view.model.c_str(), error.c_str(),
                     model->header.skin_width <= 0 || model->header.skin_height <= 0 ? " (give --size)" : "");
  // Over a skin every pixel is opaque: the file keeps no alpha then.
  if (skin) image_drop_alpha(picture);
  if (!png_write_image(o.out.c_str(), &picture)) return tool_fail(COMMAND, "cannot write '%s'", o.out.c_str());
  return TOOL_OK;
}
