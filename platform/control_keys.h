// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which keys a focused control needs for itself, so a window-wide key
// ("Space", "Home") reaches the control instead of the window's command.
class QWidget;

// True when focus, the control with the keyboard focus, acts on key (a
// Qt::Key): Space presses a button or box and opens a drop-down list;
// Home, End, the arrows and the page keys move a slider, a list or a tree.
// Line edits claim the characters they type themselves.
bool control_uses_key(const QWidget* focus, int key);

// Makes the shortcuts of the top-level window yield to control_uses_key.
// Once per window; further calls do nothing.
void keep_control_keys(QWidget* window);
