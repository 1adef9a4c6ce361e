#pragma once
// The seam for everything a person answers: message boxes, the open-file and
// save-file dialogs, the colour dialog, popup menus and the choice of a video
// compressor. The program calls the
// ui_* functions below; they ask the installed Dialogs, which by default shows
// Qt's dialogs. Tests install a ScriptedDialogs (tests/dialogs/scripted_dialogs.h)
// that hands out queued answers and records every request, so every command
// can run end to end with nobody at the screen.
//
// While any of these is open the idle target gets no idle events (the
// animation stands still), as with a modal dialog.
#include <string>
#include <vector>

#include "platform/avi_writer.h"

class Menu;
class Widget;

enum MessageIcon { ICON_ERROR = 0, ICON_INFO = 1 };

// A compressor picked for a recording: an avi_compressor_t id and, where the
// compressor has one, its quality (otherwise -1).
struct compressor_choice_t {
  std::string id;
  int quality = -1;
};

class Dialogs {
public:
  virtual ~Dialogs() = default;
  // A modal box with an OK button. owner may be null.
  virtual void messageBox(Widget* owner, const std::string& text, const std::string& caption,
                          MessageIcon icon) = 0;
  // Word that a command did what was asked (such as where an extraction
  // wrote its files), apart from the message boxes. By default an
  // information box with the program's name as its caption.
  virtual void notify(Widget* owner, const std::string& text);
  // A modal question with "Yes" and "No"; true for "Yes".
  virtual bool askYesNo(Widget* owner, const std::string& text, const std::string& caption) = 0;
  // folder: where the dialog starts, empty for the default (a path ending in
  // a file name starts there with that name proposed); pattern such as
  // "*.mdx". True with *path set when a file was chosen, false when cancelled.
  virtual bool openFile(Widget* owner, const std::string& folder, const std::string& pattern,
                        std::string* path) = 0;
  virtual bool saveFile(Widget* owner, const std::string& folder, const std::string& pattern,
                        std::string* path) = 0;
  // rgb: 0..255 each, the starting colour in, the chosen one out. False when
  // cancelled (rgb untouched).
  virtual bool chooseColor(Widget* owner, int rgb[3]) = 0;
  // Shows menu at client point (x, y) of window; the chosen item's id or 0
  // when dismissed.
  virtual int popupMenu(Menu& menu, Widget* window, int x, int y) = 0;
  // Lets the user pick one of compressors (never empty) and its quality;
  // *choice holds the starting selection in and the pick out. False when
  // cancelled (*choice untouched).
  virtual bool chooseCompressor(Widget* owner, const std::vector<avi_compressor_t>& compressors,
                                compressor_choice_t* choice) = 0;
};

// Installs d (not owned); null brings back the Qt dialogs.
void ui_set_dialogs(Dialogs* d);
Dialogs& ui_dialogs();

void ui_message_box(Widget* owner, const std::string& text, const std::string& caption, MessageIcon icon);
void ui_notify(Widget* owner, const std::string& text);
bool ui_ask_yes_no(Widget* owner, const std::string& text, const std::string& caption);
bool ui_open_file(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path);
bool ui_save_file(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path);
bool ui_choose_color(Widget* owner, int rgb[3]);
int ui_popup_menu(Menu& menu, Widget* window, int x, int y);
bool ui_choose_compressor(Widget* owner, const std::vector<avi_compressor_t>& compressors,
                          compressor_choice_t* choice);
