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
//   ... work the program ...
//   ui.boxes[0].text, .caption, .icon     // every message box, in order
//   ui.files[0].pattern, ui.colors[0].rgb, ui.popups[0].items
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

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  void answerFile(const std::string& path) { fileAnswers.push_back(path); }
  void cancelFile() { fileAnswers.push_back(std::nullopt); }
  void answerColor(int r, int g, int b) { colorAnswers.push_back(std::array<int, 3>{r, g, b}); }
  void cancelColor() { colorAnswers.push_back(std::nullopt); }
  void answerPopup(int id) { popupAnswers.push_back(id); }
  // Forgets what was recorded (the queues stay).
  void clearRecords();

  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::array<int, 3>>> colorAnswers;
  std::deque<int> popupAnswers;

  std::vector<Box> boxes;
  std::vector<FileRequest> files;
  std::vector<ColorRequest> colors;
  std::vector<PopupRequest> popups;
  int unanswered = 0;

  void messageBox(Widget* owner, const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool openFile(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path) override;
  bool saveFile(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path) override;
  bool chooseColor(Widget* owner, int rgb[3]) override;
  int popupMenu(Menu& menu, Widget* window, int x, int y) override;

private:
  bool file(Widget* owner, bool save, const std::string& folder, const std::string& pattern, std::string* path);
};
