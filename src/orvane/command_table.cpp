// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu item, page control and playback key of the main window, and
// the method it runs. A new command is a method and one row here.
#include "orvane/main_window.h"
#include "view/camera_presets.h"
#include "view/model_view.h"

// Ids with no row are ignored, but the view hint is updated after every command, known or not.
void MainWindow::command(int id, Widget* sender) {
  auto row = commands_.find(id);
  if (row != commands_.end()) row->second(sender);
  updateViewHint();
}

void MainWindow::buildCommandTable() {
  // `on` drops the sender for actions that need none, while onControl passes it on to a member
  // that reads the control. Both assign into the map, so a second row for an id replaces the
  // first.
  auto on = [this](int id, std::function<void()> run) { commands_[id] = [run](Widget*) { run(); }; };
  auto onControl = [this](int id, void (MainWindow::*run)(Widget*)) {
    commands_[id] = [this, run](Widget* sender) { (this->*run)(sender); };
  };

  // "Model"
  on(ID_LOAD_MODEL, [this] { loadModelCommand(false); });
  on(ID_MERGE_MODEL, [this] { loadModelCommand(true); });
  on(ID_LOAD_CHARACTER, [this] { loadCharacterCommand(); });
  on(ID_UNLOAD_MODELS, [this] { unloadModels(); });
  on(ID_OPEN_PAK, [this] { openPakCommand(); });
  on(ID_CLOSE_PAK, [this] { closePak(); });
  onControl(ID_PAK_SPLITTER, &MainWindow::pakSplitterDragged);
  // Menu item i of each recent list opens list entry TOP + i, the model and archive lists each
  // counted from their own top.
  for (int i = 0; i < RecentFiles::LIST_SIZE; ++i) {
    on(ID_RECENT_MODEL_1 + i, [this, i] { openRecentModel(RecentFiles::MODEL_TOP + i); });
    on(ID_RECENT_PAK_1 + i, [this, i] { openRecentPak(RecentFiles::PAK_TOP + i); });
  }
  on(ID_SAVE_MD2, [this] { saveMd2(); });
  on(ID_EXIT, [this] { exitCommand(); });

  // "Skin"
  const int skinItems[MODEL_SLOTS] = {ID_LOAD_MAIN_SKIN, ID_LOAD_SKIN_2, ID_LOAD_SKIN_3,
                                      ID_LOAD_SKIN_4,    ID_LOAD_SKIN_5, ID_LOAD_SKIN_6};
  // The array pairs slot 0, the main model, with "Load Main Skin" and the other slots in order.
  for (int slot = 0; slot < MODEL_SLOTS; ++slot) on(skinItems[slot], [this, slot] { loadSkinCommand(slot); });
  on(ID_FIND_MODEL_SKINS, [this] { findModelSkinsToggled(); });
  on(ID_LOAD_BACKGROUND, [this] { loadPictureCommand(TEXTURE_BACKGROUND); });
  on(ID_LOAD_WATER, [this] { loadPictureCommand(TEXTURE_WATER); });
  on(ID_SCREENSHOT, [this] { screenshotCommand(); });
  on(ID_MAKE_AVI, [this] { makeAviCommand(); });
  on(ID_EXPORT_ANIMATION, [this] { exportAnimationCommand(); });
  on(ID_EXPORT_MODEL, [this] { exportModelCommand(); });

  // "Options"
  on(ID_BACKGROUND_COLOR, [this] { chooseColor(modelView->backgroundColor, &ModelView::setBackgroundColor); });
  on(ID_WIREFRAME_COLOR, [this] { chooseColor(modelView->wireframeColor, &ModelView::setWireframeColor); });
  on(ID_SHADE_COLOR, [this] { chooseColor(modelView->shadeColor, &ModelView::setShadeColor); });
  on(ID_LIGHT_COLOR, [this] { chooseColor(modelView->lightColor, &ModelView::setLightColor); });
  on(ID_CENTER_MODEL, [this] { centerModelCommand(); });
  // Preset p runs on id ID_VIEW_PRESET_1 + p, so the preset ids must follow one another.
  for (int p = 0; p < CAMERA_PRESETS; ++p) on(ID_VIEW_PRESET_1 + p, [this, p] { cameraPresetCommand(p); });
  on(ID_LIGHT_NORMALS, [this] { generateLightNormals(); });
  on(ID_SHOW_HIT_BOXES, [this] { hitBoxesToggled(); });
  on(ID_RELOAD_WHEN_CHANGED, [this] { reloadWhenChangedToggled(); });

  // "Help"
  on(ID_OPEN_DEMO, [this] { openDemo(); });
  on(ID_HOMEPAGE, [this] { openHomepage(); });
  on(ID_ABOUT, [this] { showAbout(); });

  // "View" page
  onControl(ID_RENDER_MODE, &MainWindow::renderModeChosen);
  // flagToggled receives the flag, its id, the sender and the page's check box; shininess passes
  // no check box.
  commands_[ID_WATER] = [this](Widget* s) { flagToggled(VIEW_WATER, ID_WATER, s, waterCheck); };
  commands_[ID_LIGHT] = [this](Widget* s) { flagToggled(VIEW_LIGHT, ID_LIGHT, s, lightCheck); };
  onControl(ID_BRIGHTNESS, &MainWindow::brightnessChanged);
  commands_[ID_SHININESS] = [this](Widget* s) { flagToggled(VIEW_SHININESS, ID_SHININESS, s, nullptr); };
  commands_[ID_BACKGROUND] = [this](Widget* s) { flagToggled(VIEW_BACKGROUND, ID_BACKGROUND, s, backgroundCheck); };
  onControl(ID_TEXTURE_LIMIT, &MainWindow::textureLimitChosen);

  // "Animation" page
  on(ID_ANIMATION, [this] { animationChosen(); });
  onControl(ID_INTERPOLATE, &MainWindow::interpolateToggled);
  onControl(ID_SPEED, &MainWindow::speedChanged);
  // The page's button and the playback key run the same pause or play.
  on(ID_PAUSE, [this] { pauseOrPlay(); });
  on(ID_SET_FRAME, [this] { setFrameCommand(); });
  on(ID_NEXT_FRAME, [this] { stepFrame(+1); });
  on(ID_PREV_FRAME, [this] { stepFrame(-1); });
  onControl(ID_FRAME_SLIDER, &MainWindow::frameScrubbed);

  // Playback keys
  on(ID_KEY_PAUSE, [this] { pauseOrPlay(); });
  // The playback keys run stepKey and jumpKey, not the page's stepFrame.
  on(ID_KEY_PREV, [this] { stepKey(-1); });
  on(ID_KEY_NEXT, [this] { stepKey(+1); });
  // jumpKey(false) goes to the first frame and jumpKey(true) to the last.
  on(ID_KEY_FIRST, [this] { jumpKey(false); });
  on(ID_KEY_LAST, [this] { jumpKey(true); });

  // "Character" page
  for (int part = 0; part < CHARACTER_PARTS; ++part) on(ID_HEAD_SKIN + part, [this, part] { skinChosen(part); });
  on(ID_SKIN_SET, [this] { skinSetEdited(); });
  // The weapon and each extra share itemChosen, told apart by the model slot they fill.
  on(ID_WEAPON, [this] { itemChosen(CHARACTER_WEAPON_SLOT); });
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i)
    on(ID_EXTRA_1 + i, [this, i] { itemChosen(CHARACTER_EXTRA_SLOT + i); });

  // "Objects" page
  for (int o = 0; o < MDX_MAX_OBJECTS; ++o)
    commands_[ID_OBJECT_1 + o] = [this, o](Widget* s) { objectToggled(o, s); };

  // "Skin Layout" page
  onControl(ID_SKIN_LAYOUT_PICTURE, &MainWindow::skinLayoutClicked);
}
