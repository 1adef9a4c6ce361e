#pragma once
// The program's one top-level window: the menu bar, the model view, the
// progress bar, the tab control with the "View", "Animation" and "Model Info"
// pages, and the PAK panel in a column at the right edge. It receives every
// menu command and every control event and passes them on by id.
#include <string>

#include "model/character.h"
#include "model/mdx.h"
#include "platform/window.h"

class ChoiceList;
class CheckBox;
class Label;
class LineEdit;
class MenuBar;
class ModelView;
class PakBrowser;
class ProgressBar;
class PushButton;
class TabControl;

// Menu item ids. 1006, 1018..1020 and 1037..1050 name no item.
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
  ID_HOMEPAGE = 1051,
  ID_ABOUT = 1052,
};

// Control ids of the "View" and "Animation" pages (3003 names none).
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

// Keyboard shortcuts of the playback, routed like the page controls.
enum {
  ID_KEY_PAUSE = 3101,   // Space: "Pause" / "Play"
  ID_KEY_PREV = 3102,    // ",": "<" while paused
  ID_KEY_NEXT = 3103,    // ".": ">" while paused
  ID_KEY_FIRST = 3104,   // Home: first frame of the playing range
  ID_KEY_LAST = 3105,    // End: last frame of the playing range
};

// Width of the PAK panel's column; height of the tab control.
enum { PAK_COLUMN_WIDTH = 170, TABS_HEIGHT = 120 };

// Quake II models and skins open like Kingpin's.
constexpr const char* MODEL_FILE_PATTERN = "*.mdx *.md2";
constexpr const char* PICTURE_FILE_PATTERN = "*.tga *.pcx";

class MainWindow : public TopWindow {
public:
  // Builds the whole window, shows it and tries the start-up model.
  MainWindow();
  ~MainWindow() override;  // writes the settings file

  // Size events lay the window out; action events go to their handler by id.
  // Always consumed.
  int handleEvent(const Event& event) override;
  // Lays the window out again for its current client size.
  void redraw() override;
  void layout(int width, int height);

  // Reads path into model slot 0..5 and brings the controls in line; false
  // (and the slot empty) when no model could be read.
  bool loadModel(const char* path, int slot);
  // Refreshes the "Model Info" page for a model loaded into slot (or, with
  // none and slot 0, shows "No Models.").
  void updateModelInfo(const mdx_model_t* model, int slot);

  // animation_list.cpp
  // Rebuilds the animation list of model ("<All Animations>" and its named
  // animations) and plays animation `selection` (-1: all frames).
  void fillAnimationList(const mdx_model_t* model, int selection);
  // Render mode 0..3 on the list and the view; no redraw. Others: nothing.
  void selectRenderMode(int mode);

  // The handlers each piece of work fills in its own file. Ids without a
  // handler do nothing.
  void menuCommand(int id);                   // menu_commands.cpp: the "Model", "Skin", "Options", "Help" items
  void archiveCommand(int id);                // archive_commands.cpp: 1005, 1007, 1012..1015
  void captureCommand(int id);                // capture_commands.cpp: 1025, 1030
  void controlEvent(int id, Widget* sender);  // page_controls.cpp: 2001..2007, 3001..3008
  // capture_commands.cpp: writes the view's picture as a TGA file and shows
  // "Error writing screenshot." when it cannot.
  void saveScreenshot(const char* path);
  // Asks for the AVI file and the compressor, then records frames first..last
  // of the main model; false when nothing was recorded (no main model, a
  // dialog cancelled, or a failure).
  bool recordAvi(int first, int last);
  // character_commands.cpp: assembles the character whose folder holds
  // `chosen` (a path on disk, or an entry of `archive`) in the model slots
  // and shows the "Character" page. False, with nothing changed, when the
  // folder is no character folder.
  bool loadCharacter(const std::string& chosen, const std::string& archive);
  // Forgets the character on show and takes its page away (the models stay).
  void endCharacter();
  void characterEvent(int id);  // 4001..4007
  // What "Load Model..." does before it reads: ends any character, empties
  // slots 1..5 and their skins, the figures, the animation list and the range.
  void resetModels();
  // recent_files.cpp: the settings file and the recent-file submenus.
  void readSettings();
  void writeSettings();
  void refreshRecentMenus();
  // archive_commands.cpp: opens an archive in the PAK panel as "Open PAK
  // file..." does with a chosen path (used by dropped files).
  void openPakFile(const std::string& path);
  // menu_commands.cpp: a file dropped on the window (.mdx: load, or merge with
  // Ctrl held; .tga: main skin; .pak: the PAK panel).
  void dropFile(const std::string& path, int modifiers);

  MenuBar* menuBar = nullptr;
  TabControl* tabs = nullptr;
  ProgressBar* progressBar = nullptr;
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
  // Name of the shown frame beside the frame controls, while paused.
  Label* frameNameLabel = nullptr;
  ModelView* modelView = nullptr;
  PakBrowser* pakBrowser = nullptr;
  // The "Character" page, on the tab control only while a character is shown.
  Widget* characterPage = nullptr;
  ChoiceList* skinChoices[CHARACTER_PARTS] = {};
  LineEdit* skinSetEdit = nullptr;
  ChoiceList* weaponChoice = nullptr;
  ChoiceList* extraChoices[CHARACTER_EXTRA_SLOTS] = {};

private:
  void buildMenus();
  void buildPages();
  void buildCharacterPage();
  // character_commands.cpp
  void showCharacterChoices();
  bool loadCharacterModel(int slot, const std::string& name);
  void loadCharacterSkin(int part);
  void reportFrameCounts();
  void refreshCharacterInfo();
  bool assemblingCharacter_ = false;
};

// The character on show, if any.
struct shown_character_t {
  bool active = false;
  std::string archive;  // "" when its folder is on disk
  character_t found;
  int skins[CHARACTER_PARTS] = {CHARACTER_NO_SKIN, CHARACTER_NO_SKIN, CHARACTER_NO_SKIN};
  int weapon = -1;  // index into found.weapons; -1 for none
  int extras[CHARACTER_EXTRA_SLOTS] = {-1, -1};
  std::vector<std::string> reported;  // models whose frame count was already reported
};
extern shown_character_t shownCharacter;

// The figures of the "Model Info" page.
struct model_totals_t {
  int skins, vertices, triangles, glcmds, frames;
};

extern MainWindow* mainWindow;
// The model named on the command line (absolute), empty when none was.
extern std::string startupModelPath;
// Models loaded by "Load Model..." and "Merge Model..." since the last reset;
// the next merge goes into slot modelCount.
extern int modelCount;
extern model_totals_t modelTotals;
// The text last put on the "Model Info" page.
extern std::string modelInfoText;

// The recent-file lists: entries 0..3 models ("[m] " and the path, or
// "[mc]" and the path of a character's model: the second character still
// names slot 0 and the path still starts at the fifth), 4..7
// PAK archives. Each entry is text ended by a zero byte (or by the end of its
// field); the whole table is the settings file.
enum { RECENT_ENTRIES = 8, RECENT_ENTRY_SIZE = 256 };
constexpr const char* RECENT_CHARACTER_PREFIX = "[mc]";
extern char recentFiles[RECENT_ENTRIES][RECENT_ENTRY_SIZE];
// Brings entry to the top of the model list (an entry already there, in any
// letter case, swaps places with the top). Entries that do not fit a field
// are not remembered.
void rememberRecentModel(const char* entry);
// The same for archive paths over entries 4..7.
void rememberRecentPak(const char* path);
// Where the settings file and the error log live.
std::string settingsFilePath();
std::string errorLogPath();
// Writes "file:line: message" to the error log and ends the process with
// status 1 at once (no settings are written).
[[noreturn]] void fatalError(const char* file, int line, const char* message);

// The program's manual: beside the executable (build tree) or in
// ../share/doc/orvane (installed); empty when neither holds it.
std::string findManual(const std::string& executableFolder);

// First and last frame of animation `index` of model; without a model both
// stay as they were.
void animationRange(const mdx_model_t* model, int index, int* first, int* last);
