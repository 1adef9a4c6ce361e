// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event record every window's handleEvent receives.
#include <string>

class Widget;

enum EventType {
  EV_ACTION,      // a menu item or control was used: id, sender
  EV_SIZE,        // new client width and height
  EV_IDLE,        // the message queue is empty
  EV_MOUSE_DOWN,  // x, y, buttons, modifiers
  EV_MOUSE_UP,
  EV_MOUSE_MOVE,  // moved with no button pressed in the window
  EV_DRAG,        // moved while a button pressed in the window is held
  EV_KEY_DOWN,    // key (Qt key code), modifiers
  EV_KEY_UP,
  EV_DROP,        // a file dropped on the window: text, modifiers
  EV_WHEEL,       // the mouse wheel turned: y in eighths of a degree, away from the user positive
};

// Key codes of key events (the toolkit's own values).
enum {
  KEY_LEFT = 0x01000012,
  KEY_UP = 0x01000013,
  KEY_RIGHT = 0x01000014,
  KEY_DOWN = 0x01000015,
  KEY_PLUS = 0x2b,
  KEY_EQUAL = 0x3d,
  KEY_MINUS = 0x2d,
  KEY_1 = 0x31,  // .. KEY_1 + 8: the digits
};

enum { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };
enum { MOD_CTRL = 1, MOD_SHIFT = 2 };
enum { TREE_RIGHT_CLICK = 1, TREE_DOUBLE_CLICK = 2 };

struct Event {
  EventType type = EV_ACTION;
  int id = 0;                // action: menu item or control id
  Widget* sender = nullptr;  // action: the control that sent it
  int width = 0, height = 0; // size
  int x = 0, y = 0;          // mouse: client pixels, x right, y down; tree: label position
  int buttons = 0;           // MOUSE_* bits held
  int modifiers = 0;         // MOD_* bits held
  int key = 0;               // key events
  int treeFlags = 0;         // TREE_* marks of a tree action
  std::string text;          // drop: the file path
};
