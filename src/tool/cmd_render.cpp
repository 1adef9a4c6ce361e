// orvane-tool render: one picture of a model, drawn offscreen (EGL, no display
// server) through the same ModelView and draw as the window's view.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/tga.h"
#include "platform/png_image.h"
#include "tool/tool.h"
#include "view/model_view.h"

int tool_render(int argc, char** argv);

namespace {

// The view's size in the main window at its first shown layout: the 690 x 550
// outer window less a 8-pixel frame at the sides and bottom, a 31-pixel title
// bar and a 20-pixel menu bar gives a 674 x 491 client area; the PAK panel
// takes 170 of the width and the progress bar and pages 120 of the height.
constexpr int DEFAULT_WIDTH = 674 - 170;
constexpr int DEFAULT_HEIGHT = 491 - 120;

struct merge_t {
  std::string model, skin;
};

struct render_options_t {
  std::string model, out, skin, background, water;
  std::vector<merge_t> merges;
  int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
  int frame = 0, next = -1;
  float fraction = 0;
  int mode = -1;
  bool light = true, shininess = false;
  bool thumbnail = false;
  float rotateX = 0, rotateY = 0;
  bool haveBackgroundColor = false, haveShadeColor = false, haveWireframeColor = false, haveLightColor = false;
  float backgroundColor[3] = {}, shadeColor[3] = {}, wireframeColor[3] = {}, lightColor[3] = {};
};

bool parse_int(const char* text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno || end == text || *end || v < -2147483647L || v > 2147483647L) return false;
  out = static_cast<int>(v);
  return true;
}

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
  std::string s(text);
  size_t start = 0;
  for (int i = 0; i < count; ++i) {
    const size_t comma = s.find(',', start);
    const bool last = i == count - 1;
    if (last != (comma == std::string::npos)) return false;
    if (!parse_float(s.substr(start, last ? std::string::npos : comma - start).c_str(), out[i])) return false;
    start = comma + 1;
  }
  return true;
}

bool parse_color(const char* text, float out[3]) {
  if (!parse_floats(text, out, 3)) return false;
  for (int i = 0; i < 3; ++i)
    if (out[i] < 0 || out[i] > 1) return false;
  return true;
}

// "WxH", or "N" for a square (the size a thumbnailer asks for).
bool parse_size(const char* text, int& w, int& h) {
  const char* x = std::strchr(text, 'x');
  if (!x) return parse_int(text, w) && w > 0 && w <= 8192 && (h = w, true);
  const std::string ws(text, x);
  return parse_int(ws.c_str(), w) && parse_int(x + 1, h) && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

bool parse_mode(const char* text, int& mode) {
  static const char* names[] = {"wireframe", "flat", "smooth", "textured"};
  for (int i = 0; i < 4; ++i)
    if (!std::strcmp(text, names[i])) {
      mode = i;  // the RENDER_ values follow this order
      return true;
    }
  return false;
}

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

int usage_error(const char* what, const char* arg) {
  std::fprintf(stderr, "orvane-tool render: %s%s%s%s\n", what, arg ? " '" : "", arg ? arg : "", arg ? "'" : "");
  std::fprintf(stderr, "usage: orvane-tool render MODEL.mdx OUT.tga [options]; see orvane-tool --help\n");
  return TOOL_USAGE;
}

int parse(int argc, char** argv, render_options_t& o) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (!std::strcmp(a, "--light")) {
      o.light = true;
    } else if (!std::strcmp(a, "--no-light")) {
      o.light = false;
    } else if (!std::strcmp(a, "--shininess")) {
      o.shininess = true;
    } else if (!std::strcmp(a, "--thumbnail")) {
      o.thumbnail = true;
    } else if (a[0] == '-' && a[1] == '-') {
      static const char* const with_value[] = {
          "--size",  "--frame",            "--next",        "--fraction",        "--mode",
          "--skin",  "--background",       "--water",       "--merge",           "--background-color",
          "--shade-color", "--wireframe-color", "--light-color", "--rotate"};
      bool known = false;
      for (const char* name : with_value) known |= !std::strcmp(a, name);
      if (!known) return usage_error("unknown option", a);
      if (!value(v)) return usage_error("missing value after", a);
      bool ok = true;
      if (!std::strcmp(a, "--size"))
        ok = parse_size(v, o.width, o.height);
      else if (!std::strcmp(a, "--frame"))
        ok = parse_int(v, o.frame) && o.frame >= 0;
      else if (!std::strcmp(a, "--next"))
        ok = parse_int(v, o.next) && o.next >= 0;
      else if (!std::strcmp(a, "--fraction"))
        ok = parse_float(v, o.fraction) && o.fraction >= 0 && o.fraction <= 1;
      else if (!std::strcmp(a, "--mode"))
        ok = parse_mode(v, o.mode);
      else if (!std::strcmp(a, "--skin"))
        o.skin = v;
      else if (!std::strcmp(a, "--background"))
        o.background = v;
      else if (!std::strcmp(a, "--water"))
        o.water = v;
      else if (!std::strcmp(a, "--merge")) {
        if (o.merges.size() == MODEL_SLOTS - 1) return usage_error("at most five --merge models", nullptr);
        // MODEL:SKIN, split at the last colon.
        std::string s(v);
        const size_t colon = s.rfind(':');
        merge_t m{s, ""};
        if (colon != std::string::npos) m = {s.substr(0, colon), s.substr(colon + 1)};
        ok = !m.model.empty();
        o.merges.push_back(m);
      } else if (!std::strcmp(a, "--background-color"))
        ok = o.haveBackgroundColor = parse_color(v, o.backgroundColor);
      else if (!std::strcmp(a, "--shade-color"))
        ok = o.haveShadeColor = parse_color(v, o.shadeColor);
      else if (!std::strcmp(a, "--wireframe-color"))
        ok = o.haveWireframeColor = parse_color(v, o.wireframeColor);
      else if (!std::strcmp(a, "--light-color"))
        ok = o.haveLightColor = parse_color(v, o.lightColor);
      else if (!std::strcmp(a, "--rotate")) {
        float r[2] = {0, 0};
        ok = parse_floats(v, r, 2);
        o.rotateX = r[0];
        o.rotateY = r[1];
      }
      if (!ok) return usage_error("bad value for", a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return usage_error("expected MODEL.mdx and OUT.tga", nullptr);
  o.model = positional[0];
  o.out = positional[1];
  if (o.mode < 0) o.mode = o.skin.empty() ? RENDER_SMOOTH : RENDER_TEXTURED;
  if (o.next < 0) o.next = o.frame;
  if (o.thumbnail && o.haveBackgroundColor) return usage_error("--thumbnail keeps its own background", nullptr);
  if (o.thumbnail && !ends_with_png(o.out)) return usage_error("--thumbnail writes PNG only", o.out.c_str());
  return TOOL_OK;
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

bool load_texture(ModelView& view, const std::string& path, int slot, const char* what) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  if (view.loadTexture(buffer.data(), slot)) return true;
  std::fprintf(stderr, "orvane-tool render: cannot load %s '%s' (a 24- or 32-bit TGA file is needed)\n", what, path.c_str());
  return false;
}

}  // namespace

int tool_render(int argc, char** argv) {
  render_options_t o;
  if (int status = parse(argc, argv, o)) return status;

  ModelView view(o.width, o.height);
  if (!view.hasContext() || !view.makeCurrent()) {
    std::fprintf(stderr, "orvane-tool render: no OpenGL context could be had (EGL offscreen)\n");
    return TOOL_FAILED;
  }

  mdx_model_t* main = view.setModel(0, o.model.c_str());
  if (!main) {
    std::fprintf(stderr, "orvane-tool render: cannot read model '%s'\n", o.model.c_str());
    return TOOL_FAILED;
  }
  const int frames = static_cast<int>(main->frames.size());
  if (o.frame >= frames || o.next >= frames) {
    std::fprintf(stderr, "orvane-tool render: frame %d is out of range: '%s' has %d frames\n",
                 o.frame >= frames ? o.frame : o.next, o.model.c_str(), frames);
    return TOOL_FAILED;
  }
  for (size_t i = 0; i < o.merges.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    if (!view.setModel(slot, o.merges[i].model.c_str())) {
      std::fprintf(stderr, "orvane-tool render: cannot read model '%s'\n", o.merges[i].model.c_str());
      return TOOL_FAILED;
    }
    if (!o.merges[i].skin.empty() && !load_texture(view, o.merges[i].skin, skin_texture_slot(slot), "skin"))
      return TOOL_FAILED;
  }
  if (!o.skin.empty() && !load_texture(view, o.skin, skin_texture_slot(0), "skin")) return TOOL_FAILED;
  if (!o.background.empty()) {
    if (!load_texture(view, o.background, 3, "background")) return TOOL_FAILED;
    view.setFlag(VIEW_BACKGROUND, true);
  }
  if (!o.water.empty()) {
    if (!load_texture(view, o.water, 4, "water texture")) return TOOL_FAILED;
    view.setFlag(VIEW_WATER, true);
  }

  view.setRenderMode(o.mode);
  view.setFlag(VIEW_LIGHT, o.light);
  view.setFlag(VIEW_SHININESS, o.shininess);
  if (o.thumbnail) view.setBackgroundColor(THUMBNAIL_KEY[0], THUMBNAIL_KEY[1], THUMBNAIL_KEY[2]);
  if (o.haveBackgroundColor) view.setBackgroundColor(o.backgroundColor[0], o.backgroundColor[1], o.backgroundColor[2]);
  if (o.haveShadeColor) view.setShadeColor(o.shadeColor[0], o.shadeColor[1], o.shadeColor[2]);
  if (o.haveWireframeColor) view.setWireframeColor(o.wireframeColor[0], o.wireframeColor[1], o.wireframeColor[2]);
  if (o.haveLightColor) view.setLightColor(o.lightColor[0], o.lightColor[1], o.lightColor[2]);
  view.centerModel();
  view.rotationX = o.rotateX;
  view.rotationY = o.rotateY;
  view.setFrameState(o.frame, o.frame, o.frame, o.next, o.fraction);

  view.redraw();
  image_t picture;
  if (!view.readPixels(picture)) {
    std::fprintf(stderr, "orvane-tool render: cannot read the picture back\n");
    return TOOL_FAILED;
  }
  const bool png = ends_with_png(o.out);
  if (o.thumbnail) picture = key_out_background(picture);
  if (!(png ? png_write_image(o.out.c_str(), &picture) : tga_write_image(o.out.c_str(), &picture))) {
    std::fprintf(stderr, "orvane-tool render: cannot write '%s'\n", o.out.c_str());
    return TOOL_FAILED;
  }
  return TOOL_OK;
}
