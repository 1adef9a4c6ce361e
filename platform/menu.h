// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Menus of the toolkit: the menu bar of a top-level window, menus, submenus
// and popup menus. Choosing an item sends an action event with the item's id
// (sender: the menu) to the menu's owner window, climbing its parents.
// An item may be given a keyboard shortcut, which the menu shows beside its
// label, or made checkable: choosing it then flips its tick before the
// action event is sent.
//
// For tests walking the Qt side: every item's QAction holds its id in the
// property "orvane_id" (0 for separators and submenu entries).
#include <string>
#include <vector>

#include "platform/widget.h"

class QMenu;
class QMenuBar;
class TopWindow;

struct MenuItem {
  int id = 0;               // 0 for separators and submenus
  std::string text;         // empty for separators
  bool enabled = true;
  bool separator = false;
  bool checkable = false;
  bool checked = false;
  class Menu* submenu = nullptr;
};

class Menu : public Widget {
public:
  // owner: the window that receives the items' action events.
  explicit Menu(Widget* owner);
  ~Menu() override;

  void appendItem(const std::string& label, int id);
  void appendSubmenu(const std::string& label, Menu* submenu);
  void appendSeparator();
  // The item with the given id here or in a submenu; false when none has it.
  bool setItemText(int itemId, const std::string& text);
  bool enableItem(int itemId, bool on);
  // Greys (or enables) the entry of a submenu appended here.
  bool enableSubmenu(Menu* submenu, bool on);
  // Changes an item's id and text and enables it.
  bool replaceItem(int itemId, int newId, const std::string& text);
  // keys as Qt writes them ("Ctrl+O", "F12"); empty removes the shortcut.
  bool setItemShortcut(int itemId, const std::string& keys);
  // Makes the item checkable and ticks it or not.
  bool setItemChecked(int itemId, bool on);
  std::vector<MenuItem> items() const;
  // Finds an item here or in a submenu.
  bool findItem(int itemId, MenuItem* out) const;

  // Shows the menu as a popup at client point (x, y) of window and waits:
  // the chosen item's id, or 0 when dismissed. The item's action event is
  // not sent; the caller acts on the result. Goes through the dialog seam.
  int popup(Widget* window, int x, int y);

  QMenu* menu() const { return menu_; }

private:
  QMenu* menu_ = nullptr;
  bool popping_ = false;
};

class MenuBar : public Widget {
public:
  // An empty menu bar shown on the owner, outside its client area.
  explicit MenuBar(TopWindow* owner);
  ~MenuBar() override;

  void appendMenu(const std::string& label, Menu* menu);
  std::vector<Menu*> menus() const { return menus_; }
  // Search every menu and submenu of the bar.
  bool setItemText(int itemId, const std::string& text);
  bool enableItem(int itemId, bool on);
  bool replaceItem(int itemId, int newId, const std::string& text);
  bool setItemShortcut(int itemId, const std::string& keys);
  bool setItemChecked(int itemId, bool on);
  bool findItem(int itemId, MenuItem* out) const;

  QMenuBar* bar() const { return bar_; }

private:
  friend class TopWindow;
  // The window the bar is shown on; cleared by the window as it goes, since
  // by the time the bar is deleted among its children it is a TopWindow no
  // longer.
  TopWindow* owner_ = nullptr;
  QMenuBar* bar_ = nullptr;
  std::vector<Menu*> menus_;
};
