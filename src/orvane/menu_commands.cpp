// The menu commands of the "Model", "Skin", "Options" and "Help" menus, and
// files dropped on the window.
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "model/md2.h"
#include "orvane/main_window.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "view/model_view.h"

#ifndef ORVANE_BUILD_DATE
#define ORVANE_BUILD_DATE "unknown"
#endif

namespace {
const char* const MODEL_PREFIX = "[m] ";

// loadTexture lower-cases its argument in place; the caller's text stays.
int load_texture(ModelView* view, const std::string& path, int slot) {
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back('\0');
  return view->loadTexture(buf.data(), slot);
}

void model_read_error(Widget* owner, const std::string& path) {
  ui_message_box(owner, "Error reading model: " + path, "ERROR", ICON_ERROR);
}

bool has_extension(const std::string& path, const char* ext) {
  size_t n = std::strlen(ext);
  return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, ext) == 0;
}

// "Load Model..." (reset, then the main model) or "Merge Model..." (the next
// free slot; ignored when all six are taken) with a chosen path.
void open_model(MainWindow* w, const std::string& path, bool merge) {
  ModelView* view = w->modelView;
  if (merge && modelCount >= MODEL_SLOTS) return;
  if (!merge) {
    w->resetModels();
    view->redraw();
  }
  if (!w->loadModel(path.c_str(), merge ? modelCount : 0)) {
    model_read_error(w, path);
    return;
  }
  modelCount = merge ? modelCount + 1 : 1;
  rememberRecentModel((MODEL_PREFIX + path).c_str());
  w->refreshRecentMenus();
}

std::string manual_url() {
  std::string manual = findManual(sys_executable_folder());
  return manual.empty() ? std::string() : "file://" + manual;
}

std::string about_text() {
  std::string web = manual_url();
  if (web.empty()) web = "the manual, manual.html in share/doc/orvane";
  return std::string("Orvane 1.1 (c) 2002 by the Orvane developers\n") +
         "\n"
         "Thanks to the Kingpin modding community for keeping the model format alive.\n"
         "Thanks to everyone who sent models and bug reports.\n"
         "Left-drag to rotate.\n"
         "Right-drag to zoom.\n"
         "Shift-left-drag to x-y-pan.\n"
         "\n"
         "Build:\t" ORVANE_BUILD_DATE "\n"
         "Email:\torvane@example.org\n"
         "\n"
         "Web:\t" + web;
}
}  // namespace

std::string findManual(const std::string& executableFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::path& candidate : {fs::path(executableFolder) / "manual.html",
                                    fs::path(executableFolder) / ".." / "share" / "doc" / "orvane" / "manual.html"}) {
    if (fs::is_regular_file(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return std::string();
}

void MainWindow::resetModels() {
  endCharacter();
  modelCount = 0;
  modelTotals = {};
  for (int slot = 1; slot < MODEL_SLOTS; ++slot) {
    modelView->setModel(slot, static_cast<const char*>(nullptr));
    modelView->loadTexture(nullptr, skin_texture_slot(slot));
  }
  animationChoice->clear();
  modelView->setFrameRange(0, 0);
}

void MainWindow::menuCommand(int id) {
  std::string path;
  switch (id) {
    case ID_LOAD_MODEL:
    case ID_MERGE_MODEL:
      if (!ui_open_file(this, "", MODEL_FILE_PATTERN, &path)) return;
      open_model(this, path, id == ID_MERGE_MODEL);
      return;
    case ID_LOAD_CHARACTER:
      if (!ui_open_file(this, "", "*.mdx", &path)) return;
      // Any model of a character's folder brings the whole character; a
      // model anywhere else opens alone.
      if (!loadCharacter(path, "")) open_model(this, path, false);
      return;
    case ID_UNLOAD_MODELS:
      endCharacter();
      modelCount = 0;
      modelTotals = {};
      updateModelInfo(nullptr, 0);
      for (int slot = 0; slot < MODEL_SLOTS; ++slot) {
        modelView->setModel(slot, static_cast<const char*>(nullptr));
        modelView->loadTexture(nullptr, skin_texture_slot(slot));
      }
      animationChoice->clear();
      modelView->setFrameRange(0, 0);
      modelView->redraw();
      return;
    case ID_RECENT_MODEL_1:
    case ID_RECENT_MODEL_1 + 1:
    case ID_RECENT_MODEL_1 + 2:
    case ID_RECENT_MODEL_1 + 3: {
      int i = id - ID_RECENT_MODEL_1;
      std::string entry(recentFiles[i], strnlen(recentFiles[i], RECENT_ENTRY_SIZE));
      if (entry.empty()) return;
      int slot = entry.size() > 1 && entry[1] == 'm' ? 0 : 1;
      path = entry.size() > 4 ? entry.substr(4) : std::string();
      if (entry.compare(0, 4, RECENT_CHARACTER_PREFIX) == 0) {
        // A character is assembled again, from its folder or its archive.
        std::string archive, name;
        bool shown;
        if (character_split_archive_path(path, &archive, &name))
          shown = loadCharacter(name, archive);
        else
          shown = loadCharacter(path, "") || loadModel(path.c_str(), 0);
        if (!shown) {
          model_read_error(this, path);
          return;
        }
      } else if (!loadModel(path.c_str(), slot)) {
        model_read_error(this, path);
        return;
      }
      // An assembled character has already brought its entry to the top.
      if (std::strncmp(recentFiles[0], entry.c_str(), RECENT_ENTRY_SIZE) == 0) {
        refreshRecentMenus();
        return;
      }
      char swap[RECENT_ENTRY_SIZE];
      std::memcpy(swap, recentFiles[i], RECENT_ENTRY_SIZE);
      std::memcpy(recentFiles[i], recentFiles[0], RECENT_ENTRY_SIZE);
      std::memcpy(recentFiles[0], swap, RECENT_ENTRY_SIZE);
      refreshRecentMenus();
      return;
    }
    case ID_SAVE_MD2: {
      if (!ui_save_file(this, "", "*.md2", &path)) return;
      // Case-sensitive on purpose: thug.MD2 becomes thug.MD2.md2.
      if (path.find(".md2") == std::string::npos) path += ".md2";
      const mdx_model_t* main = modelView->model(0);
      if (!main) return;
      if (md2_write_model(path.c_str(), main) != 1)
        ui_message_box(this, "Error saving model: " + path, "ERROR", ICON_ERROR);
      return;
    }
    case ID_EXIT:
      // The animation stops first; the windows go when the loop has ended.
      app_set_idle_target(nullptr);
      app_quit(0);
      return;
    case ID_LOAD_MAIN_SKIN:
    case ID_LOAD_SKIN_2:
    case ID_LOAD_SKIN_3:
    case ID_LOAD_SKIN_4:
    case ID_LOAD_SKIN_5:
    case ID_LOAD_SKIN_6: {
      if (!ui_open_file(this, "", PICTURE_FILE_PATTERN, &path)) return;
      int modelSlot = id == ID_LOAD_MAIN_SKIN ? 0 : id == ID_LOAD_SKIN_2 ? 1 : id - ID_LOAD_SKIN_3 + 2;
      // An unreadable picture is reported by the TGA reader itself.
      load_texture(modelView, path, skin_texture_slot(modelSlot));
      selectRenderMode(RENDER_TEXTURED);
      modelView->redraw();
      return;
    }
    case ID_LOAD_BACKGROUND:
    case ID_LOAD_WATER: {
      if (!ui_open_file(this, "", PICTURE_FILE_PATTERN, &path)) return;
      bool background = id == ID_LOAD_BACKGROUND;
      if (!load_texture(modelView, path, background ? 3 : 4)) {
        ui_message_box(this, "Error loading texture.", "Orvane", ICON_ERROR);
        return;
      }
      (background ? backgroundCheck : waterCheck)->setTicked(true);
      modelView->setFlag(background ? VIEW_BACKGROUND : VIEW_WATER, true);
      selectRenderMode(RENDER_TEXTURED);
      modelView->redraw();
      return;
    }
    case ID_BACKGROUND_COLOR:
    case ID_WIREFRAME_COLOR:
    case ID_SHADE_COLOR:
    case ID_LIGHT_COLOR: {
      float* colour = id == ID_BACKGROUND_COLOR  ? modelView->backgroundColor
                      : id == ID_WIREFRAME_COLOR ? modelView->wireframeColor
                      : id == ID_SHADE_COLOR     ? modelView->shadeColor
                                                 : modelView->lightColor;
      // Truncated, not rounded: 0.999 starts the dialog at 254.
      int rgb[3];
      for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(colour[i] * 255.0f);
      if (!ui_choose_color(this, rgb)) return;
      float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
      if (id == ID_BACKGROUND_COLOR)
        modelView->setBackgroundColor(r, g, b);
      else if (id == ID_WIREFRAME_COLOR)
        modelView->setWireframeColor(r, g, b);
      else if (id == ID_SHADE_COLOR)
        modelView->setShadeColor(r, g, b);
      else
        modelView->setLightColor(r, g, b);
      modelView->redraw();
      return;
    }
    case ID_CENTER_MODEL:
      modelView->centerModel();
      modelView->redraw();
      return;
    case ID_LIGHT_NORMALS:
      for (int slot = 0; slot < 2; ++slot)
        if (mdx_model_t* m = modelView->model(slot)) mdx_generate_light_normals(m);
      modelView->redraw();
      return;
    case ID_HOMEPAGE: {
      std::string url = manual_url();
      if (!url.empty()) sys_open_url(url);
      return;
    }
    case ID_ABOUT:
      ui_message_box(this, about_text(), "About Orvane", ICON_INFO);
      return;
    default:
      return;
  }
}

void MainWindow::dropFile(const std::string& path, int modifiers) {
  if (has_extension(path, ".mdx") || has_extension(path, ".md2")) {
    // As "Load Model..." or, with Ctrl held, "Merge Model...".
    open_model(this, path, (modifiers & MOD_CTRL) != 0);
  } else if (has_extension(path, ".tga") || has_extension(path, ".pcx")) {
    load_texture(modelView, path, skin_texture_slot(0));
    selectRenderMode(RENDER_TEXTURED);
    modelView->redraw();
  } else if (has_extension(path, ".pak")) {
    openPakFile(path);
  }
}
