// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Dialogs for tests: answers come from queues filled beforehand, and every
// request is recorded. Constructing one installs it; destroying it brings the
// Qt dialogs back.
//
//   ScriptedDialogs ui;
//   ui.answerFile("/tmp/a.mdx");          // next file dialog picks this path
//   ui.cancelFile();                      // the one after is cancelled
//   ui.answerColor(255, 0, 0);            // next colour dialog picks red
//   ui.answerPopup(3);                    // next popup menu returns item 3
//   ui.answerCompressor("mjpeg", 80);     // next compressor dialog picks this
//   ui.answerYesNo(true);                 // next question is answered "Yes"
//   ui.answerClipExport(choice);          // next "Export Animation" dialog picks this
//   ui.cancelProgressAt(3);               // next progress box: Cancel once 3 steps are done
//   ui.toolkitProgress = true;            // progress boxes are the toolkit's own, for real clicks
//   ... work the program ...
//   ui.boxes[0].text, .caption, .icon     // every message box, in order
//   ui.questions[0].text, .caption        // every yes/no question, in order
//   ui.notes[0].text, .owner              // every notice of work done, in order
//   ui.files[0].pattern, ui.colors[0].rgb, ui.popups[0].items,
//   ui.compressors[0].offered, ui.compressors[0].start
//
// A popup answer naming a greyed or missing item dismisses the menu (0), as a
// click on a greyed item would. A request finding its queue empty is cancelled (popup: dismissed, 0) and
// counted in `unanswered`, so a test can tell a dialog it did not expect.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/menu.h"

class ScriptedDialogs : public Dialogs {
public:
  struct Box {
    Widget* owner;
    std::string text, caption;
    MessageIcon icon;
  };
  struct FileRequest {
    Widget* owner;
    bool save;
    std::string folder, pattern;
  };
  struct ColorRequest {
    Widget* owner;
    std::array<int, 3> rgb;  // the starting colour
  };
  struct PopupRequest {
    Widget* window;
    int x, y;
    std::vector<MenuItem> items;  // as shown, with their enabled states
  };

  struct CompressorRequest {
    Widget* owner;
    std::vector<std::string> offered;  // ids in the order listed
    compressor_choice_t start;
  };

  struct ClipExportRequest {
    Widget* owner;
    std::vector<std::string> animations;
    int frames;
    clip_export_choice_t start;
  };
  struct ProgressRequest {
    Widget* owner;
    std::string text;
    int total;
    std::vector<int> steps;  // every setProgress, in order
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  void answerFile(const std::string& path) { fileAnswers.push_back(path); }
  void cancelFile() { fileAnswers.push_back(std::nullopt); }
  void answerColor(int r, int g, int b) { colorAnswers.push_back(std::array<int, 3>{r, g, b}); }
  void cancelColor() { colorAnswers.push_back(std::nullopt); }
  void answerPopup(int id) { popupAnswers.push_back(id); }
  // An id that is not offered cancels the dialog.
  void answerCompressor(const std::string& id, int quality = -1) {
    compressorAnswers.push_back(compressor_choice_t{id, quality});
  }
  void cancelCompressor() { compressorAnswers.push_back(std::nullopt); }
  void answerYesNo(bool yes) { yesNoAnswers.push_back(yes); }
  void answerClipExport(const clip_export_choice_t& choice) { clipExportAnswers.push_back(choice); }
  void cancelClipExport() { clipExportAnswers.push_back(std::nullopt); }
  // -1 (or no entry): never cancelled.
  void cancelProgressAt(int done) { progressCancels.push_back(done); }
  // Progress boxes are shown by the dialogs that were installed before (the
  // toolkit's), whose Cancel button then decides; the steps are still recorded.
  bool toolkitProgress = false;
  // Forgets what was recorded (the queues stay).
  void clearRecords();

  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::array<int, 3>>> colorAnswers;
  std::deque<int> popupAnswers;
  std::deque<std::optional<compressor_choice_t>> compressorAnswers;
  std::deque<bool> yesNoAnswers;
  std::deque<std::optional<clip_export_choice_t>> clipExportAnswers;
  std::deque<int> progressCancels;

  std::vector<Box> boxes;
  std::vector<Box> questions;  // icon: ICON_INFO
  std::vector<Box> notes;      // caption empty, icon: ICON_INFO
  std::vector<FileRequest> files;
  std::vector<ColorRequest> colors;
  std::vector<PopupRequest> popups;
  std::vector<CompressorRequest> compressors;
  std::vector<ClipExportRequest> clipExports;
  std::vector<ProgressRequest> progresses;
  int unanswered = 0;

  void messageBox(Widget* owner, const std::string& text, const std::string& caption, MessageIcon icon) override;
  void notify(Widget* owner, const std::string& text) override { notes.push_back({owner, text, "", ICON_INFO}); }
  bool askYesNo(Widget* owner, const std::string& text, const std::string& caption) override;
  bool openFile(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path) override;
  bool saveFile(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path) override;
  bool chooseColor(Widget* owner, int rgb[3]) override;
  int popupMenu(Menu& menu, Widget* window, int x, int y) override;
  bool chooseCompressor(Widget* owner, const std::vector<avi_compressor_t>& offered,
                        compressor_choice_t* choice) override;
  bool chooseClipExport(Widget* owner, const std::vector<std::string>& animations, int frames,
                        clip_export_choice_t* choice) override;
  std::unique_ptr<ProgressBox> openProgress(Widget* owner, const std::string& text, int total) override;

private:
  Dialogs& toolkit_;
  bool file(Widget* owner, bool save, const std::string& folder, const std::string& pattern, std::string* path);
};
