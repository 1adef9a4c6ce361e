// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one top-level window: the menu bar, the model view, the
// progress bar, the tab control with the "View", "Animation", "Model Info",
// "Objects" and "Skin Layout" pages, and the PAK panel in a column at the right edge.
// Every menu item, control and playback key runs its row of the command
// table (command_table.cpp).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "export/export_scene.h"
#include "model/character.h"
#include "model/mdx.h"
#include "orvane/pak_browser.h"
#include "orvane/preferences.h"
#include "orvane/recent_files.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "view/character_assembly.h"

class ChoiceList;
class CheckBox;
class FileWatcher;
class Label;
class LineEdit;
class MenuBar;
class ModelView;
class ProgressBar;
class PushButton;
class SkinLayoutPage;
class Slider;
class SplitterHandle;
class TabControl;
class TreeView;

// Menu item ids. 1006, 1018..1020 and 1037..1049 name no item.
enum {
  ID_LOAD_MODEL = 1001,
  ID_MERGE_MODEL = 1002,
  ID_UNLOAD_MODELS = 1003,
  ID_LOAD_CHARACTER = 1004,
  ID_OPEN_PAK = 1005,
  ID_CLOSE_PAK = 1007,
  ID_RECENT_MODEL_1 = 1008,  // .. 1011
  ID_RECENT_PAK_1 = 1012,    // .. 1015
  ID_EXIT = 1016,
  ID_SAVE_MD2 = 1017,
  ID_LOAD_MAIN_SKIN = 1021,
  ID_LOAD_SKIN_2 = 1022,
  ID_LOAD_BACKGROUND = 1023,
  ID_LOAD_WATER = 1024,
  ID_SCREENSHOT = 1025,
  ID_LOAD_SKIN_3 = 1026,
  ID_LOAD_SKIN_4 = 1027,
  ID_LOAD_SKIN_5 = 1028,
  ID_LOAD_SKIN_6 = 1029,
  ID_MAKE_AVI = 1030,
  ID_BACKGROUND_COLOR = 1031,
  ID_WIREFRAME_COLOR = 1032,
  ID_SHADE_COLOR = 1033,
  ID_LIGHT_COLOR = 1034,
  ID_CENTER_MODEL = 1035,
  ID_LIGHT_NORMALS = 1036,
  ID_FIND_MODEL_SKINS = 1050,
  ID_HOMEPAGE = 1051,
  ID_ABOUT = 1052,
  ID_SHOW_HIT_BOXES = 1053,  // "Options", checkable
  ID_VIEW_PRESET_1 = 1054,   // .. 1059: "Options" > "View", as CAMERA_ order
  ID_EXPORT_ANIMATION = 1060,
  ID_EXPORT_MODEL = 1061,
  ID_OPEN_DEMO = 1062,
  ID_RELOAD_WHEN_CHANGED = 1063,  // "Options", checkable
};

// Control ids of the "View" and "Animation" pages (3003 and 3009 name none).
enum {
  ID_RENDER_MODE = 2001,
  ID_WATER = 2002,
  ID_LIGHT = 2003,
  ID_BRIGHTNESS = 2004,
  ID_SHININESS = 2005,
  ID_BACKGROUND = 2006,
  ID_TEXTURE_LIMIT = 2007,
  ID_ANIMATION = 3001,
  ID_INTERPOLATE = 3002,
  ID_SPEED = 3004,
  ID_PAUSE = 3005,
  ID_SET_FRAME = 3006,
  ID_NEXT_FRAME = 3007,
  ID_PREV_FRAME = 3008,
  ID_FRAME_SLIDER = 3010,
};

// Controls of the "Character" page.
enum {
  ID_HEAD_SKIN = 4001,  // the three skin choices, in part order
  ID_BODY_SKIN = 4002,
  ID_LEGS_SKIN = 4003,
  ID_SKIN_SET = 4004,   // the "HEAD BODY LEGS" field
  ID_WEAPON = 4005,
  ID_EXTRA_1 = 4006,
  ID_EXTRA_2 = 4007,
};

// The boxes of the "Objects" page, one for each sub-object (0..7).
enum {
  ID_OBJECT_1 = 5001,  // .. 5008
};

// The picture of the "Skin Layout" page, whose clicks pick a triangle.
enum {
  ID_SKIN_LAYOUT_PICTURE = 6101,
};
// The list of the "Problems" page.
enum { ID_PROBLEMS_LIST = 5101 };

// Keyboard shortcuts of the playback, routed like the page controls.
enum {
  ID_KEY_PAUSE = 3101,   // Space: "Pause" / "Play"
  ID_KEY_PREV = 3102,    // ",": "<" while paused
  ID_KEY_NEXT = 3103,    // ".": ">" while paused
  ID_KEY_FIRST = 3104,   // Home: first frame of the playing range
  ID_KEY_LAST = 3105,    // End: last frame of the playing range
};

// Width of the PAK panel's column at first; height of the tab control.
enum { PAK_COLUMN_WIDTH = 170, TABS_HEIGHT = 120 };
// The bar between the view and the PAK panel that gives the panel the
// width it is dragged to: its id and width, and the narrowest the panel and
// the view may be made by it.
enum { ID_PAK_SPLITTER = 6001, PAK_SPLITTER_WIDTH = 6, PAK_MIN_WIDTH = 100, PAK_MAX_WIDTH = 4000,
       VIEW_MIN_WIDTH = 160 };

// The window's place and outer size at the first run; a remembered size is
// never smaller.
enum { WINDOW_FIRST_X = 20, WINDOW_FIRST_Y = 20, WINDOW_FIRST_WIDTH = 690, WINDOW_FIRST_HEIGHT = 550 };

// What the view says until a model is loaded.
constexpr const char* VIEW_HINT = "Model > Load Model..., drop a model here, or double-click one in the PAK panel";

// Quake II models and skins open like Kingpin's.
constexpr const char* MODEL_FILE_PATTERN = "*.mdx *.md2";
// Screenshots are written by the name's extension, TGA without one.
constexpr const char* SCREENSHOT_FILE_PATTERN = "*.tga *.png";
// "Export Model..." writes by the name's extension, GLB without one.
constexpr const char* EXPORT_FILE_PATTERN = "*.glb *.gltf *.obj";
// How long the status line shows what was written.
constexpr int STATUS_SECONDS = 5;
// Seconds an export runs before its progress box shows.
constexpr double EXPORT_PROGRESS_AFTER = 0.3;

// The character on show, if any.
struct shown_character_t {
  bool active = false;
  std::string archive;  // "" when its folder is on disk
  character_t found;
  character_choice_t choice;
  std::vector<std::string> reported;  // models whose frame count was already reported
};

// The figures of the "Model Info" page.
struct model_totals_t {
  int skins, vertices, triangles, glcmds, frames;
};

// The playback state "Pause" saves and "Play" puts back.
struct pause_snapshot_t {
  int startFrame, endFrame, currentFrame, nextFrame;
  float frameFraction;
  int animation;  // selected entry of the animation list, -1 for none
};

class MainWindow : public TopWindow, public PakBrowserHost {
public:
  // Builds the whole window, shows it and opens the files named on the
  // command line (absolute paths), as startup_plan orders them.
  explicit MainWindow(const std::vector<std::string>& startupFiles = {});
  void openStartupFiles(const std::vector<std::string>& files);
  ~MainWindow() override;  // writes the settings file

  // Size events lay the window out; action events go to their handler by id.
  // Always consumed.
  int handleEvent(const Event& event) override;
  // Lays the window out again for its current client size.
  void redraw() override;
  void layout(int width, int height);

  // Reads path into model slot 0..5 and brings the controls in line. The file
  // is read before anything changes: false, with the scene as it was and
  // *reason (when given) saying why, when no model could be read.
  bool loadModel(const char* path, int slot, std::string* reason = nullptr);
  // Puts a model that has been read into slot 0..5, as loadModel does.
  void showModel(mdx_model_ptr model, int slot);
  // An error box owned by the window: the message, and on a second line the
  // reason when there is one.
  void showError(const std::string& message, const std::string& reason = std::string());
  // What a save dialog of pictures, AVI or MD2 files proposes: the main
  // model's name with `extension`, in the folder last saved into (else beside
  // the model when it came from disk); that folder alone with no main model,
  // the home folder when none was saved into yet.
  std::string proposedSaveName(const std::string& extension) const;
  // settings.cpp: where an open or save dialog for a kind of file ("model",
  // "skin", "pak", "capture", "extract") starts: the folder last used for it,
  // remembered between runs; "" before any (or when it has gone).
  std::string startFolder(const std::string& kind) const override;
  // Where an open dialog for that kind starts: the folder last used, else
  // the user's home folder (never the program's own, where it runs from).
  std::string dialogFolder(const std::string& kind) const;
  // Remembers the folder of a path chosen in such a dialog.
  void rememberFolder(const std::string& kind, const std::string& chosenPath) override;
  // capture_commands.cpp: "Wrote PATH (size)" on the status line under the
  // view for STATUS_SECONDS, after a command wrote a file (or a folder:
  // its files counted); no box to dismiss.
  void tellWritten(const std::string& path) override;
  void rememberMainModel(const std::string& path);
  // One error-log line per warning the reader left on a model read from
  // `path`, the first time this run reads it: reopening the same file, from
  // a menu or the PAK panel, does not repeat them.
  void logModelWarnings(const std::string& path, const mdx_model_t& model);
  // With "Find Model Skins" on, the model just read from `path` into `slot`
  // wears the first skin it names when the folders above it hold that
  // (model/skin_lookup.h); otherwise nothing changes.
  void findModelSkin(int slot, const std::string& path);
  bool findsModelSkins() const;
  // Refreshes the "Model Info" page for a model loaded into slot (or, with
  // none and slot 0, shows "No Models.").
  void updateModelInfo(const mdx_model_t* model, int slot);

  // animation_list.cpp
  // Rebuilds the animation list of model ("<All Animations>" and its named
  // animations) and plays animation `selection` (-1: all frames).
  void fillAnimationList(const mdx_model_t* model, int selection);
  // Render mode 0..3 on the list and the view; no redraw. Others: nothing.
  void selectRenderMode(int mode);

  // Runs the table's row for a menu item, control or key (command_table.cpp);
  // an id without a row does nothing. sender: the control that sent it, if any.
  void command(int id, Widget* sender = nullptr);
  // capture_commands.cpp: writes the view's picture as a TGA file (PNG when
  // the name ends in .png) and shows "Error writing screenshot." when it
  // cannot; true when written.
  bool saveScreenshot(const char* path);
  // Asks for the AVI file and the compressor, then records frames first..last
  // of the main model; false when nothing was recorded (no main model, a
  // dialog cancelled, or a failure). Without a private scratch folder for
  // the frames, *scratchProblem (when given) says which paths were refused;
  // after a failed recording *reason (when given) holds the recorder's message.
  bool recordAvi(int first, int last, std::string* scratchProblem = nullptr, std::string* reason = nullptr);
  // export_commands.cpp: writes the clip `choice` describes to path with a
  // progress box, drawn away from the screen at the size written, smoothed,
  // and transparent when asked and the format keeps alpha; the window's view
  // is left as it was. False when nothing was written, *reason then saying
  // why (empty after a cancel).
  bool exportClip(const std::string& path, const clip_export_choice_t& choice, std::string* reason);
  // model_export.cpp: writes the models as shown to path (.glb, .gltf or
  // .obj), their skins, shown sub-objects and hit boxes as the view has
  // them, glTF blending or stepping as it plays, OBJ at the frame on show;
  // a progress box with Cancel opens once it has run progressAfter seconds.
  // False when nothing was written, *reason then saying why (empty after a
  // cancel); *notes gets what was worked round.
  bool exportModel(const std::string& path, export_notes_t* notes, std::string* reason, double progressAfter);
  // character_commands.cpp: assembles the character whose folder holds
  // `chosen` (a path on disk, or an entry of `archive`) in the model slots
  // and shows the "Character" page. False, with nothing changed, when the
  // folder is no character folder.
  bool loadCharacter(const std::string& chosen, const std::string& archive);
  // Forgets the character on show and takes its page away (the models stay).
  void endCharacter();
  // What "Load Model..." does before it reads: ends any character, empties
  // slots 1..5 and their skins, the figures, the animation list and the range.
  void resetModels();
  // settings.cpp: the settings file and the recent-file submenus.
  void readSettings();
  void writeSettings();
  void refreshRecentMenus();
  // Puts the window where it was at the end of the last run (the
  // preferences' "window"), at least the first run's size.
  void placeAsRemembered();
  // archive_commands.cpp: opens an archive in the PAK panel as "Open PAK
  // file..." does with a chosen path (used by dropped files).
  void openPakFile(const std::string& path);
  // Reads a picture into TEXTURE_BACKGROUND or TEXTURE_WATER, ticks its box
  // and shows it textured; false (nothing else changed) when it cannot.
  bool showPicture(int textureSlot, const std::string& path, std::string* why = nullptr);
  // archive_commands.cpp: what the PAK panel loads out of an archive.
  bool loadArchiveModel(int slot, const std::string& path, const SkinFile& skinFile, std::string* reason) override;
  bool loadArchivePicture(Picture which, const std::string& path) override;
  bool hasModel(int slot) const override;
  bool loadArchiveSkin(int slot, const std::string& path) override;
  bool loadArchiveCharacter(const std::string& entry, const std::string& archive) override;

  // reload_files.cpp: "Reload When Changed". Whether it is on (remembered;
  // on at first).
  bool reloadsWhenChanged() const;
  // The files on show: each model's, each texture slot's, the open archive.
  std::vector<std::string> shownFiles() const;
  // Has the watcher follow exactly the files on show (none while the item is
  // off); run after every command and load, since any may change them.
  void watchShownFiles();
  // A watched file has changed and settled: every place that shows it reads
  // it again. A failure keeps what was shown and says why on the progress
  // line and in the error log; a success clears that line.
  void fileChanged(const std::string& path);
  FileWatcher* fileWatcher() const { return fileWatcher_.get(); }
  // menu_commands.cpp: a file dropped on the window (.mdx: load, or merge with
  // Ctrl held; .tga: main skin; .pak: the PAK panel).
  void dropFile(const std::string& path, int modifiers);

  MenuBar* menuBar = nullptr;
  TabControl* tabs = nullptr;
  ProgressBar* progressBar = nullptr;
  // Over the progress bar's line while it tells what a command wrote.
  Label* statusLine = nullptr;
  ChoiceList* renderModeChoice = nullptr;
  CheckBox* waterCheck = nullptr;
  CheckBox* lightCheck = nullptr;
  CheckBox* backgroundCheck = nullptr;
  ChoiceList* animationChoice = nullptr;
  PushButton* pauseButton = nullptr;
  LineEdit* frameEdit = nullptr;
  PushButton* prevFrameButton = nullptr;
  PushButton* nextFrameButton = nullptr;
  PushButton* setFrameButton = nullptr;
  Label* infoLabel = nullptr;
  // Beside the frame controls: the shown frame's name while paused, its
  // number and name while playing or scrubbing.
  Label* frameNameLabel = nullptr;
  // The scrubber over the chosen animation's frames (all frames without one).
  Slider* frameSlider = nullptr;
  // The sliders of the "View" and "Animation" pages; they and the scrubber
  // grow with the window (layoutPages).
  Slider* brightnessSlider = nullptr;
  Slider* speedSlider = nullptr;
  ModelView* modelView = nullptr;
  // Over the middle of the view while no model is loaded: how to open one.
  Label* viewHint = nullptr;
  PakBrowser* pakBrowser = nullptr;
  SplitterHandle* pakSplitter = nullptr;  // between the view and the panel
  // The "Character" page, on the tab control only while a character is shown.
  Widget* characterPage = nullptr;
  ChoiceList* skinChoices[CHARACTER_PARTS] = {};
  LineEdit* skinSetEdit = nullptr;
  ChoiceList* weaponChoice = nullptr;
  ChoiceList* extraChoices[CHARACTER_EXTRA_SLOTS] = {};
  // The "Objects" page: a box for each sub-object of the main model (only
  // as many shown as it has), and the line under them.
  CheckBox* objectChecks[MDX_MAX_OBJECTS] = {};
  // Beside each box, the colour of that sub-object's hit box.
  Label* objectSwatches[MDX_MAX_OBJECTS] = {};
  Label* objectsLabel = nullptr;
  SkinLayoutPage* skinLayoutPage = nullptr;
  // skin_layout_commands.cpp: picks triangle n of the main model (as
  // skin_layout_triangles numbers them; -1 for none): highlighted on the
  // model and filled on the "Skin Layout" page.
  void pickTriangle(int triangle);
  // The "Problems" page: the main model's problems, one row each, their
  // number in the tab's label.
  Widget* problemsPage = nullptr;
  TreeView* problemsList = nullptr;

  // Models loaded by "Load Model..." and "Merge Model..." since the last
  // reset; the next merge goes into slot modelCount().
  int modelCount() const { return modelCount_; }
  void setModelCount(int count) { modelCount_ = count; }
  const model_totals_t& modelTotals() const { return modelTotals_; }
  // The text last put on the "Model Info" page.
  const std::string& modelInfoText() const { return modelInfoText_; }
  RecentFiles& recentFiles() { return recentFiles_; }
  const shown_character_t& shownCharacter() const { return shownCharacter_; }
  // The PAK panel's width: dragged with its bar, kept between runs.
  int pakColumnWidth() const { return pakColumnWidth_; }

private:
  void buildMenus();
  void buildCommandTable();
  // main_layout.cpp: the hint shows while every model slot is empty.
  void updateViewHint();
  // Widens the sliders to the pages' width.
  void layoutPages(int width);

  // One method a command. menu_commands.cpp:
  void openModel(const std::string& path, bool merge);
  void loadModelCommand(bool merge);
  void loadCharacterCommand();
  void unloadModels();
  void openRecentModel(int entry);
  // A recent entry whose file is gone: asks whether to drop it from its list.
  void offerToDropRecent(int entry, const std::string& path);
  void saveMd2();
  void exitCommand();
  void loadSkinCommand(int modelSlot);
  void findModelSkinsToggled();
  void loadPictureCommand(int textureSlot);
  void chooseColor(const float* colour, void (ModelView::*set)(float, float, float));
  void centerModelCommand();
  void cameraPresetCommand(int preset);
  // First and last frame of what plays: while paused, of the chosen
  // animation (a paused view's own range is the one frame on show).
  void playingRange(int* first, int* last) const;
  void generateLightNormals();
  void openDemo();
  void openHomepage();
  void showAbout();
  // archive_commands.cpp
  void openPakCommand();
  void closePak();
  void openRecentPak(int entry);
  void pakSplitterDragged(Widget* sender);
  // The width kept in the preferences, within its bounds; else the first one.
  void readPakColumnWidth();
  // capture_commands.cpp
  void screenshotCommand();
  void makeAviCommand();
  // export_commands.cpp
  void exportAnimationCommand();
  // The export dialog's starting values: what was chosen last time (kept in
  // the preferences), else the view's size and the chosen animation; and
  // the sizes it offers.
  clip_export_choice_t startingClipChoice(const mdx_model_t& model) const;
  void rememberClipChoice(const clip_export_choice_t& choice, const mdx_model_t& model);
  // model_export.cpp
  void exportModelCommand();
  // The name of a slot's node: its file's stem, or "model N".
  std::string exportSlotName(int slot) const;
  // page_controls.cpp: the "View" and "Animation" pages and the playback keys
  void renderModeChosen(Widget* sender);
  void flagToggled(int flag, int id, Widget* sender, CheckBox* box);
  void brightnessChanged(Widget* sender);
  void textureLimitChosen(Widget* sender);
  void animationChosen();
  void interpolateToggled(Widget* sender);
  void speedChanged(Widget* sender);
  void pauseOrPlay();
  // While playing: the frame box and label follow the frame on show.
  void showPlayingFrame();
  void setFrameCommand();
  void stepFrame(int delta);
  void frameScrubbed(Widget* sender);
  void stepKey(int delta);  // only while paused
  void jumpKey(bool toLast);
  // character_commands.cpp: the "Character" page
  void skinChosen(int part);
  void skinSetEdited();
  void itemChosen(int slot);
  void buildPages();
  void buildCharacterPage();
  // objects_page.cpp: the "Objects" page and "Show Hit Boxes"
  void buildObjectsPage();
  void fillObjectsPage(const mdx_model_t* model);
  void objectToggled(int object, Widget* sender);
  void hitBoxesToggled();
  // reload_files.cpp
  void startWatching();
  void reloadWhenChangedToggled();
  // The model of a slot read again from its file, keeping the camera, the
  // frames and animation (clamped to the new frames), the render mode, the
  // hidden sub-objects, the pages and the character; false with the model
  // as it was and *why saying why.
  bool reloadModel(int slot, std::string* why);
  bool reloadPicture(int textureSlot, const std::string& path, std::string* why);
  // page_controls.cpp: the frame box, scrubber and label show the view's frame.
  void showFrameControls();
  // skin_layout_commands.cpp: the "Skin Layout" page and picking on it and
  // on the model
  void buildSkinLayoutPage();
  void skinLayoutClicked(Widget* sender);
  void modelClicked(int x, int y);
  // problems_page.cpp: the "Problems" page; its skins are looked up around
  // model_path when it is given.
  void buildProblemsPage();
  void fillProblemsPage(const mdx_model_t* model, const std::string& model_path = "");
  // character_commands.cpp
  void showCharacterChoices();
  class CharacterFilesOfWindow;
  bool loadCharacterModel(int slot, const std::string& name);
  void loadCharacterSkin(int part);
  void reportFrameCounts();
  void refreshCharacterInfo();
  bool assemblingCharacter_ = false;

  std::unordered_map<int, std::function<void(Widget* sender)>> commands_;

  int modelCount_ = 0;
  int pakColumnWidth_ = PAK_COLUMN_WIDTH;
  static constexpr const char* PAK_WIDTH = "pak_panel_width";
  model_totals_t modelTotals_ = {};
  std::string modelInfoText_;
  RecentFiles recentFiles_;
  Preferences preferences_;  // beside the settings file: last folders, checkable items
  static constexpr const char* FIND_MODEL_SKINS = "find_model_skins";
  static constexpr const char* WINDOW_PLACE = "window";  // "x,y,width,height", outer
  static constexpr const char* RELOAD_WHEN_CHANGED = "reload_when_changed";
  std::unique_ptr<FileWatcher> fileWatcher_;
  shown_character_t shownCharacter_;
  pause_snapshot_t pauseSnapshot_ = {};
  std::string mainModelName_;  // the main model's path, or its entry's name in an archive
  std::unordered_set<std::string> loggedWarnings_;  // "path\nwarning" of each written to the log
  // The compressor picked last, offered first next time during this run.
  compressor_choice_t lastCompressor_{"uncompressed", -1};
};

extern MainWindow* mainWindow;

// Where the settings file and the error log live.
std::string settingsFilePath();
std::string preferencesFilePath();
std::string errorLogPath();
// Writes "file:line: message" to the error log and ends the process with
// status 1 at once (no settings are written).
[[noreturn]] void fatalError(const char* file, int line, const char* message);

// The program's manual: beside the executable (build tree) or in
// ../share/doc/orvane (installed); empty when neither holds it.
std::string findManual(const std::string& executableFolder);

// The folder of the demo files (demo.mdx, demo.tga, demo.pak): installed
// in ../share/orvane/demo beside bin, or the build tree's ../demo; empty
// when neither holds them.
std::string findDemo(const std::string& executableFolder);

// First and last frame of animation `index` of model; without a model both
// stay as they were.
void animationRange(const mdx_model_t* model, int index, int* first, int* last);
