// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/avi_writer.h"
#include "platform/clip_writer.h"

class Menu;
class Widget;

enum MessageIcon { ICON_ERROR = 0, ICON_INFO = 1 };

// A compressor picked for a recording: an avi_compressor_t id and, where the
// compressor has one, its quality (otherwise -1).
struct compressor_choice_t {
  std::string id;
  int quality = -1;
};

// What "Export Animation..." asks: the clip's format, size, frames, rate,
// turntable and transparency.
struct clip_export_choice_t {
  ClipFormat format = ClipFormat::GIF;
  int width = 0, height = 0;
  // -1: the frames first..last; otherwise the index of a named animation.
  int animation = -1;
  int first = 0, last = 0;
  int fps = 10;
  // The camera goes once round the model, over turntableSeconds (0: over
  // the frames once).
  bool turntable = false;
  float turntableSeconds = 0;
  bool transparent = false;
  // Sizes the dialog offers to pick from, "width x height", in order.
  std::vector<std::pair<int, int>> sizes;
};

// A progress bar with a Cancel button, shown while long work runs.
class ProgressBox {
public:
  virtual ~ProgressBox() = default;
  virtual void setProgress(int done) = 0;
  // True once the person has pressed Cancel.
  virtual bool cancelled() = 0;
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
  // The clip to export: animations are the model's named animations, frames
  // its frame count. *choice holds the starting values in and the pick out.
  // False when cancelled (*choice untouched).
  virtual bool chooseClipExport(Widget* owner, const std::vector<std::string>& animations, int frames,
                                clip_export_choice_t* choice) = 0;
  // Shows text over a progress bar of total steps and a Cancel button until
  // the box is destroyed.
  virtual std::unique_ptr<ProgressBox> openProgress(Widget* owner, const std::string& text, int total) = 0;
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
bool ui_choose_clip_export(Widget* owner, const std::vector<std::string>& animations, int frames,
                           clip_export_choice_t* choice);
// The progress box is not modal in the idle sense: the caller's work runs
// while it shows.
std::unique_ptr<ProgressBox> ui_open_progress(Widget* owner, const std::string& text, int total);
