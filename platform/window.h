// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows of the toolkit: the top-level window (the program's main window) and
// plain child windows (tab pages, panels).
#include "platform/widget.h"

class MenuBar;

// A resizable top-level window with caption, system menu, minimise and
// maximise boxes, hidden until shown. Size changes of its client area reach
// handleEvent as size events; a paint request calls redraw, which by default
// sends the window a size event with its current client size, so a window
// that lays out its children in its size handler is laid out again. The close
// box does what an "Exit" command does: clears the idle target and quits the
// loop. Files dropped on the window (where no child takes them) reach
// handleEvent as drop events.
class TopWindow : public Widget {
public:
  explicit TopWindow(const std::string& title);
  ~TopWindow() override;

  void redraw() override;
  // Sends the window a size event with its current client size.
  void sendSize();
  // Keys ("Space", "Home", ",") that send an action event with id to this
  // window while it is active. A focused control that uses the key itself
  // keeps it: a line edit typing a blank, a box ticked with Space, a list or
  // slider moved with Home (see platform/control_keys.h).
  void addShortcut(const std::string& keys, int id);

  // Set by MenuBar when it is made for this window.
  MenuBar* menuBar() const { return menuBar_; }

protected:
  void placed() override;

private:
  friend class MenuBar;
  friend class TopFrame;
  void layoutFrame();
  MenuBar* menuBar_ = nullptr;
};

// A plain child window. Its size changes reach handleEvent as size events.
class ChildWindow : public Widget {
public:
  explicit ChildWindow(Widget* parent);
};
