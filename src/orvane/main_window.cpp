// SPDX-License-Identifier: GPL-3.0-or-later
// Construction and destruction of the main window.
#include "orvane/main_window.h"

#include "io/report.h"
#include "orvane/skin_layout_page.h"
#include "orvane/startup.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/file_watcher.h"
#include "platform/menu.h"
#include "platform/tab_control.h"
#include "view/camera_presets.h"
#include "view/model_view.h"

// Set by the constructor before anything else and cleared by the destructor only while it still
// names that window; show_report reads it to own its boxes.
MainWindow* mainWindow = nullptr;

namespace {
// The TGA reader's messages become message boxes over the main window, under
// the window's one caption for errors (the tool keeps the readers' own).
void show_report(const char* text, const char* caption, ReportIcon icon) {
  // Whatever caption the reader passed, an error gets "ERROR" and the error icon; every other icon
  // becomes an information box under the reader's own caption.
  if (icon == REPORT_ERROR) ui_message_box(mainWindow, text, "ERROR", ICON_ERROR);
  else ui_message_box(mainWindow, text, caption, ICON_INFO);
}
}  // namespace

MainWindow::MainWindow(const std::vector<std::string>& startupFiles) : TopWindow("Orvane 1.1") {
  // Set before anything can reach for it (the PAK panel, the start-up load).
  mainWindow = this;
  // Installed just after mainWindow is set, so a report raised while the window is still being
  // built already has an owner for its box.
  report_set_handler(show_report);

  buildCommandTable();
  buildMenus();

  // The tab control must exist before buildPages, which adds its pages to it.
  tabs = new TabControl(this);
  tabs->setSunken(true);
  progressBar = new ProgressBar(this, 0, 0, 300, 20);
  progressBar->setSunken(true);
  statusLine = new Label(this, 0, 0, 300, 15, "");
  // Starts hidden; it sits on the progress bar's line and shows only while a written file is being
  // reported.
  statusLine->hide();

  buildPages();

  // Built after buildPages: the onDrawn callback dereferences skinLayoutPage without a check, so
  // that page must exist before the view can draw.
  modelView = new ModelView(this);
  modelView->onFrameAdvanced = [this] { showPlayingFrame(); };
  modelView->onClick = [this](int x, int y) { modelClicked(x, y); };
  modelView->onDrawn = [this] { skinLayoutPage->refresh(*modelView); };
  modelView->setText("");
  modelView->setSunken(true);
  // Zero-sized at first; layout gives it its place across the middle of the view, and the overlay
  // flag draws it over the view.
  viewHint = new Label(this, 0, 0, 0, 0, VIEW_HINT);
  viewHint->setOverlay();

  // The window is passed twice: once as the panel's parent and once as its PakBrowserHost, whose
  // loaders it implements.
  pakBrowser = new PakBrowser(this, this);
  pakSplitter = new SplitterHandle(this, ID_PAK_SPLITTER);

  readSettings();
  // Reads the kept width, within its bounds, before the first layout below uses pakColumnWidth_.
  readPakColumnWidth();
  refreshRecentMenus();
  // The menu bar already exists (buildMenus), and the tick is set only after readSettings has run.
  menuBar->setItemChecked(ID_FIND_MODEL_SKINS, findsModelSkins());
  startWatching();

  // The first layout happens here, while the window is still hidden.
  move(WINDOW_FIRST_X, WINDOW_FIRST_Y, WINDOW_FIRST_WIDTH, WINDOW_FIRST_HEIGHT);
  // Done before show(), so the window first appears where it was left rather than at
  // WINDOW_FIRST_X, WINDOW_FIRST_Y.
  placeAsRemembered();
  show();

  // Loaded after show(); a failed load reports through showError, whose box the window owns.
  openStartupFiles(startupFiles);
  // These loads run outside handleEvent, which otherwise keeps the hint up to date.
  updateViewHint();
}

// Models take successive slots from modelCount_: with three models where the first fails, the
// second goes into slot 0 and the third into slot 1.
void MainWindow::openStartupFiles(const std::vector<std::string>& files) {
  for (const startup_file_t& f : startup_plan(files)) {
    switch (f.role) {
      case STARTUP_MAIN_MODEL:
      case STARTUP_MERGED_MODEL: {
        // Models beyond MODEL_SLOTS are skipped without a message; break leaves only the switch,
        // so later archives and skins in the plan are still handled.
        if (modelCount_ >= MODEL_SLOTS) break;
        std::string reason;
        // The count advances only on success, so a file that cannot be read leaves no empty slot.
        if (loadModel(f.path.c_str(), modelCount_, &reason))
          ++modelCount_;
        else
          showError("Error reading model: " + f.path, reason);
        break;
      }
      case STARTUP_ARCHIVE:
      // Passed with no modifiers, so the Ctrl merge path of dropFile is never taken here.
      case STARTUP_SKIN:
        // Where a dropped file of its kind goes.
        dropFile(f.path, 0);
        break;
    }
  }
  // Needed once all loads are done, because these loads do not pass through handleEvent, which
  // watches the shown files after actions and drops.
  watchShownFiles();
}

MainWindow::~MainWindow() {
  // No file's change is told to a window on its way out.
  fileWatcher_.reset();
  // Written while every control and the watcher state still exist.
  writeSettings();
  // Removed, so a later report no longer reaches show_report and its box over a window being
  // destroyed.
  report_set_handler(nullptr);
  if (mainWindow == this) mainWindow = nullptr;
}

void MainWindow::buildMenus() {
  menuBar = new MenuBar(this);
  auto* model = new Menu(this);
  auto* skin = new Menu(this);
  auto* options = new Menu(this);
  auto* help = new Menu(this);
  menuBar->appendMenu("Model", model);
  menuBar->appendMenu("Skin", skin);
  menuBar->appendMenu("Options", options);
  menuBar->appendMenu("Help", help);

  auto* recentModels = new Menu(this);
  auto* recentPaks = new Menu(this);
  // Four placeholders per list: ids 1008..1011 for models and 1012..1015 for PAK files.
  for (int i = 0; i < 4; ++i) {
    recentModels->appendItem("(empty)", ID_RECENT_MODEL_1 + i);
    recentPaks->appendItem("(empty)", ID_RECENT_PAK_1 + i);
  }

  model->appendItem("Load Model...", ID_LOAD_MODEL);
  model->appendItem("Merge Model...", ID_MERGE_MODEL);
  model->appendItem("Load Character...", ID_LOAD_CHARACTER);
  model->appendSeparator();
  model->appendItem("Unload Models", ID_UNLOAD_MODELS);
  model->appendSeparator();
  model->appendItem("Open PAK file...", ID_OPEN_PAK);
  model->appendItem("Close PAK file", ID_CLOSE_PAK);
  model->appendSeparator();
  model->appendSubmenu("Recent Models", recentModels);
  model->appendSubmenu("Recent PAK files", recentPaks);
  model->appendSeparator();
  model->appendItem("Save as MD2", ID_SAVE_MD2);
  model->appendItem("Export Model...", ID_EXPORT_MODEL);
  model->appendSeparator();
  model->appendItem("Exit", ID_EXIT);

  skin->appendItem("Load Main Model Skin...", ID_LOAD_MAIN_SKIN);
  skin->appendItem("Load Model 2 Skin...", ID_LOAD_SKIN_2);
  skin->appendItem("Load Model 3 Skin...", ID_LOAD_SKIN_3);
  skin->appendItem("Load Model 4 Skin...", ID_LOAD_SKIN_4);
  skin->appendItem("Load Model 5 Skin...", ID_LOAD_SKIN_5);
  skin->appendItem("Load Model 6 Skin...", ID_LOAD_SKIN_6);
  skin->appendSeparator();
  skin->appendItem("Find Model Skins", ID_FIND_MODEL_SKINS);
  skin->appendSeparator();
  skin->appendItem("Load Background Texture...", ID_LOAD_BACKGROUND);
  skin->appendItem("Load Water Texture...", ID_LOAD_WATER);
  skin->appendSeparator();
  skin->appendItem("Make Screenshot...", ID_SCREENSHOT);
  skin->appendItem("Make AVI File...", ID_MAKE_AVI);
  skin->appendItem("Export Animation...", ID_EXPORT_ANIMATION);

  options->appendItem("Background Color...", ID_BACKGROUND_COLOR);
  options->appendItem("Wireframe Color...", ID_WIREFRAME_COLOR);
  options->appendItem("Shade Color...", ID_SHADE_COLOR);
  options->appendItem("Light Color...", ID_LIGHT_COLOR);
  options->appendSeparator();
  options->appendItem("Center Model", ID_CENTER_MODEL);
  auto* views = new Menu(this);
  // One item per camera preset, numbered from ID_VIEW_PRESET_1 in preset order.
  for (int p = 0; p < CAMERA_PRESETS; ++p) views->appendItem(camera_preset(p).label, ID_VIEW_PRESET_1 + p);
  options->appendSubmenu("View", views);
  options->appendItem("Generate Light Normals", ID_LIGHT_NORMALS);
  options->appendSeparator();
  options->appendItem("Show Hit Boxes", ID_SHOW_HIT_BOXES);
  // Starting ticks: hit boxes off, reloading on.
  options->setItemChecked(ID_SHOW_HIT_BOXES, false);
  options->appendItem("Reload When Changed", ID_RELOAD_WHEN_CHANGED);
  options->setItemChecked(ID_RELOAD_WHEN_CHANGED, true);

  help->appendItem("Open Demo", ID_OPEN_DEMO);
  help->appendItem("Goto Homepage...", ID_HOMEPAGE);
  help->appendSeparator();
  help->appendItem("About", ID_ABOUT);

  // Shortcuts attached to menu items, shown beside them in the menus.
  menuBar->setItemShortcut(ID_LOAD_MODEL, "Ctrl+O");
  menuBar->setItemShortcut(ID_MERGE_MODEL, "Ctrl+M");
  menuBar->setItemShortcut(ID_LOAD_CHARACTER, "Ctrl+Shift+O");
  menuBar->setItemShortcut(ID_SAVE_MD2, "Ctrl+S");
  menuBar->setItemShortcut(ID_SCREENSHOT, "F12");
  menuBar->setItemShortcut(ID_EXIT, "Ctrl+Q");
  // Playback keys; a focused line edit keeps the ones it types.
  addShortcut("Space", ID_KEY_PAUSE);
  // Each key sends its id through command like a control would.
  addShortcut(",", ID_KEY_PREV);
  addShortcut(".", ID_KEY_NEXT);
  addShortcut("Home", ID_KEY_FIRST);
  addShortcut("End", ID_KEY_LAST);
}

void MainWindow::buildPages() {
  auto* viewPage = new ChildWindow(this);
  auto* animationPage = new ChildWindow(this);
  auto* infoPage = new ChildWindow(this);
  // The order of these calls fixes the order of the first three tabs.
  tabs->addPage(viewPage, "View");
  tabs->addPage(animationPage, "Animation");
  tabs->addPage(infoPage, "Model Info");

  // "View": the initial states are the view's own defaults.
  renderModeChoice = new ChoiceList(viewPage, 5, 5, 200, 22, ID_RENDER_MODE);
  // List order gives the mode numbers 0..3 that selectRenderMode takes.
  for (const char* mode : {"Wireframe", "Flat shaded", "Smooth Shaded", "Textured"}) renderModeChoice->add(mode);
  renderModeChoice->select(0);
  waterCheck = new CheckBox(viewPage, 5, 30, 100, 22, "Enable Water", ID_WATER);
  lightCheck = new CheckBox(viewPage, 5, 55, 100, 22, "Enable Light", ID_LIGHT);
  new Label(viewPage, 105, 34, 62, 16, "Brightness");
  brightnessSlider = new Slider(viewPage, 170, 35, 100, 16, ID_BRIGHTNESS);
  brightnessSlider->setRange(0, 100);
  // Starts at 5 on a scale of 0 to 100.
  brightnessSlider->setPosition(5);
  brightnessSlider->setTooltip("Brightness of the skins and pictures");
  new CheckBox(viewPage, 105, 55, 100, 22, "Shininess", ID_SHININESS);
  backgroundCheck = new CheckBox(viewPage, 205, 55, 100, 22, "Background", ID_BACKGROUND);
  // Kept only as a local: its changes reach their handler through the sender, not a member.
  auto* textureLimitChoice = new ChoiceList(viewPage, 210, 5, 60, 22, ID_TEXTURE_LIMIT);
  for (const char* limit : {"512", "256", "128"}) textureLimitChoice->add(limit);
  textureLimitChoice->select(0);
  textureLimitChoice->setTooltip("Choose Texture Size Limit");

  // "Animation": the frame controls work only while paused.
  animationChoice = new ChoiceList(animationPage, 5, 5, 200, 22, ID_ANIMATION);
  auto* interpolateCheck = new CheckBox(animationPage, 65, 30, 100, 22, "Interpolate", ID_INTERPOLATE);
  interpolateCheck->setTicked(true);
  // Right of the frame buttons, one to a row: the shown frame's name, the
  // speed and the scrubber, each slider after its label.
  new Label(animationPage, 293, 34, 38, 16, "Speed");
  speedSlider = new Slider(animationPage, 333, 31, 120, 22, ID_SPEED);
  // Range 1 to 200, starting at 125.
  speedSlider->setRange(1, 200);
  speedSlider->setPosition(125);
  speedSlider->setTooltip("Frame Animation Speed (Pitch)");
  pauseButton = new PushButton(animationPage, 210, 5, 79, 22, "Pause", ID_PAUSE);
  prevFrameButton = new PushButton(animationPage, 211, 31, 20, 20, "<", ID_PREV_FRAME);
  prevFrameButton->enable(false);
  prevFrameButton->setTooltip("Decrease Current Frame");
  frameEdit = new LineEdit(animationPage, 232, 30, 35, 22, "0");
  frameEdit->enable(false);
  frameEdit->setTooltip("Current Frame");
  // Enter in the frame box sends the same id as the "Set" button.
  frameEdit->setEnterAction(ID_SET_FRAME);
  setFrameButton = new PushButton(animationPage, 232, 53, 35, 20, "Set", ID_SET_FRAME);
  setFrameButton->enable(false);
  setFrameButton->setTooltip("Set Current Frame");
  nextFrameButton = new PushButton(animationPage, 268, 31, 20, 20, ">", ID_NEXT_FRAME);
  nextFrameButton->enable(false);
  nextFrameButton->setTooltip("Increase Current Frame");
  frameNameLabel = new Label(animationPage, 293, 9, 160, 16, "");
  new Label(animationPage, 293, 58, 38, 16, "Frame");
  frameSlider = new Slider(animationPage, 333, 55, 120, 22, ID_FRAME_SLIDER);
  // Range 0 to 0 until a model's frames give the scrubber a range.
  frameSlider->setRange(0, 0);
  frameSlider->setTooltip("Scrub Through the Frames");

  infoLabel = new Label(infoPage, 5, 5, 150, 70, "No Model.");
  // Kept beside the label so modelInfoText() can return what the page shows.
  modelInfoText_ = "No Model.";

  buildObjectsPage();
  buildSkinLayoutPage();
  buildProblemsPage();
  buildCharacterPage();
}

void MainWindow::buildCharacterPage() {
  // Built once; it joins the tabs while a character is shown.
  characterPage = new ChildWindow(this);
  characterPage->hide();
  // Five bytes per label: four letters plus the terminating null.
  static const char partLabels[CHARACTER_PARTS][5] = {"Head", "Body", "Legs"};
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    // Columns 95 pixels apart at x = 5, 100 and 195, each choice 32 pixels right of its label (37,
    // 132, 227).
    const int x = 5 + part * 95;
    new Label(characterPage, x, 9, 30, 16, partLabels[part]);
    // Ids run ID_HEAD_SKIN + part, so 4001, 4002 and 4003 match the part order of the enum.
    skinChoices[part] = new ChoiceList(characterPage, x + 32, 5, 58, 22, ID_HEAD_SKIN + part);
    skinChoices[part]->setTooltip(std::string(partLabels[part]) + " skin");
  }
  // Placed at x = 292, right of the third column, whose choice ends at 227 + 58 = 285.
  skinSetEdit = new LineEdit(characterPage, 292, 5, 90, 22, "", ID_SKIN_SET);
  skinSetEdit->setTooltip("Skin set as the game writes it: HEAD BODY LEGS, such as 018 016 010");
  new Label(characterPage, 5, 34, 45, 16, "Weapon");
  weaponChoice = new ChoiceList(characterPage, 55, 30, 225, 22, ID_WEAPON);
  new Label(characterPage, 5, 59, 45, 16, "Extras");
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i) {
    // Boxes 115 pixels apart from x = 55, so the first two sit at 55 and 170, ids starting at
    // ID_EXTRA_1.
    extraChoices[i] = new ChoiceList(characterPage, 55 + i * 115, 55, 110, 22, ID_EXTRA_1 + i);
    extraChoices[i]->setTooltip("Hat, cigar or another head, drawn with the character");
  }
}
