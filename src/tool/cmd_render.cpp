// orvane-tool render: one picture of a model, or a numbered sequence of its
// frames, drawn offscreen (EGL, no display server) through the same ModelView
// and draw as the window's view.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/tga.h"
#include "io/file_name.h"
#include "platform/png_image.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/model_view.h"

int tool_render(int argc, char** argv);

namespace {

const char* const COMMAND = "render";

struct render_options_t {
  tool_view_options_t view;
  std::string out;
  int frame = 0, next = -1;
  float fraction = 0;
  bool haveFraction = false;
  bool thumbnail = false;
  int first = -1, last = -1;  // a sequence when both are set
  bool haveFirst = false, haveLast = false, haveFrame = false;
};

// A sequence's file name pattern holds one frame number: "%d" or "%0Nd" with
// N from 1 to 9; "%%" stands for "%". The number is formatted here rather
// than by printf, so no pattern can reach past its arguments.
bool sequence_name(const std::string& pattern, int frame, std::string* out) {
  std::string name;
  int numbers = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      name += pattern[i];
      continue;
    }
    if (++i >= pattern.size()) return false;
    if (pattern[i] == '%') {
      name += '%';
      continue;
    }
    int width = 0;
    if (pattern[i] == '0' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      width = pattern[i + 1] - '0';
      i += 2;
    }
    if (i >= pattern.size() || pattern[i] != 'd') return false;
    std::string digits = std::to_string(frame);
    if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), '0');
    name += digits;
    ++numbers;
  }
  if (numbers != 1) return false;
  if (out) *out = name;
  return true;
}

// Thumbnails are drawn over a key colour that lit grey shading never
// produces (red and blue full, green none) and the key is then made
// transparent, so the model sits on whatever the file manager shows.
constexpr float THUMBNAIL_KEY[3] = {1, 0, 1};

image_t key_out_background(const image_t& picture) {
  image_t out;
  if (!out.create(picture.width, picture.height, 32)) return out;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &picture.pixels[i * 3];
    uint8_t* q = &out.pixels[i * 4];
    const bool key = p[0] == 255 && p[1] == 0 && p[2] == 255;
    q[0] = key ? 0 : p[0];
    q[1] = key ? 0 : p[1];
    q[2] = key ? 0 : p[2];
    q[3] = key ? 0 : 255;
  }
  return out;
}

using render_rule_t = tool_rule_t<render_options_t>;

const render_rule_t RENDER_RULES[] = {
    {{"--thumbnail", false},
     [](render_options_t& o, const char*) -> const char* { return (o.thumbnail = true, nullptr); }},
    {{"--frame", true},
     [](render_options_t& o, const char* v) { return tool_bad_unless(o.haveFrame = tool_parse_int(v, o.frame, 0)); }},
    {{"--next", true},
     [](render_options_t& o, const char* v) { return tool_bad_unless(tool_parse_int(v, o.next, 0)); }},
    {{"--fraction", true},
     [](render_options_t& o, const char* v) -> const char* {
       char* end = nullptr;
       o.fraction = std::strtof(v, &end);
       o.haveFraction = end != v && !*end && o.fraction >= 0 && o.fraction <= 1;
       return tool_bad_unless(o.haveFraction);
     }},
    {{"--first", true},
     [](render_options_t& o, const char* v) { return tool_bad_unless(o.haveFirst = tool_parse_int(v, o.first, 0)); }},
    {{"--last", true},
     [](render_options_t& o, const char* v) { return tool_bad_unless(o.haveLast = tool_parse_int(v, o.last, 0)); }},
};

int parse(int argc, char** argv, render_options_t& o) {
  int status = TOOL_OK;
  if (!tool_view_parse_line(COMMAND, argc, argv, RENDER_RULES, "OUT.tga", o, status)) return status;
  if (o.haveFirst != o.haveLast) return tool_view_usage_error(COMMAND, "--first and --last go together", nullptr);
  if (o.haveFirst) {
    if (o.haveFrame || o.next >= 0 || o.haveFraction)
      return tool_view_usage_error(COMMAND, "--first/--last cannot go with --frame, --next or --fraction", nullptr);
    if (o.last < o.first) return tool_view_usage_error(COMMAND, "--last is before --first", nullptr);
    if (!sequence_name(o.out, 0, nullptr))
      return tool_view_usage_error(COMMAND, "OUT needs one frame number such as %04d, not", o.out.c_str());
  }
  if (o.next < 0) o.next = o.frame;
  if (o.thumbnail && o.view.haveBackgroundColor)
    return tool_view_usage_error(COMMAND, "--thumbnail keeps its own background", nullptr);
  if (o.thumbnail && !has_extension(o.out, ".png"))
    return tool_view_usage_error(COMMAND, "--thumbnail writes PNG only", o.out.c_str());
  return TOOL_OK;
}

bool write_picture(ModelView& view, const std::string& path, bool thumbnail) {
  view.redraw();
  image_t picture;
  if (!view.readPixels(picture)) {
    std::fprintf(stderr, "orvane-tool render: cannot read the picture back\n");
    return false;
  }
  const bool png = has_extension(path, ".png");
  if (thumbnail) picture = key_out_background(picture);
  if (!(png ? png_write_image(path.c_str(), &picture) : tga_write_image(path.c_str(), &picture))) {
    std::fprintf(stderr, "orvane-tool render: cannot write '%s'\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int tool_render(int argc, char** argv) {
  render_options_t o;
  if (int status = parse(argc, argv, o)) return status;

  std::unique_ptr<ModelView> view = tool_view_open(COMMAND, o.view);
  if (!view) return TOOL_FAILED;
  if (o.thumbnail) view->setBackgroundColor(THUMBNAIL_KEY[0], THUMBNAIL_KEY[1], THUMBNAIL_KEY[2]);
  const int frames = static_cast<int>(view->model(0)->frames.size());
  const bool sequence = o.first >= 0;
  const int highest = sequence ? o.last : std::max(o.frame, o.next);
  if (highest >= frames) {
    std::fprintf(stderr, "orvane-tool render: frame %d is out of range: '%s' has %d frames\n",
                 sequence ? (o.first >= frames ? o.first : o.last) : o.frame >= frames ? o.frame : o.next,
                 o.view.model.c_str(), frames);
    return TOOL_FAILED;
  }

  if (!sequence) {
    view->setFrameState(o.frame, o.frame, o.frame, o.next, o.fraction);
    return write_picture(*view, o.out, o.thumbnail) ? TOOL_OK : TOOL_FAILED;
  }
  for (int n = o.first; n <= o.last; ++n) {
    std::string path;
    sequence_name(o.out, n, &path);
    view->setFrameRange(n, n);
    if (!write_picture(*view, path, o.thumbnail)) return TOOL_FAILED;
  }
  return TOOL_OK;
}
