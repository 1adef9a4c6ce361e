// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the toolkit. Each is placed at x, y with size w × h in its
// parent's client area, uses the standard control font, and sends action
// events (its id, itself as sender) up the parent chain when the user works
// it. Changes made by the program send no events.
#include <string>

#include "platform/widget.h"

class QFont;
// The standard control font the pages are laid out for.
QFont control_font();

// A drop-down list. Entries keep the order added; adding entries does not
// change the selection. A change of selection by the user sends an event.
class ChoiceList : public Widget {
public:
  ChoiceList(Widget* parent, int x, int y, int w, int h, int id);
  void clear();
  void add(const std::string& text);
  // -1 selects nothing; an index out of range changes nothing.
  void select(int index);
  int selectedIndex() const;  // -1 when none
  int count() const;
  std::string entry(int index) const;
};

// A self-toggling checkbox, created unticked. A click sends an event after
// the box has toggled.
class CheckBox : public Widget {
public:
  CheckBox(Widget* parent, int x, int y, int w, int h, const std::string& label, int id);
  void setTicked(bool on);
  bool isTicked() const;
};

// A horizontal slider. Moving the thumb sends events while it is dragged and
// once more when the change ends (release, keys, clicks beside the thumb).
class Slider : public Widget {
public:
  Slider(Widget* parent, int x, int y, int w, int h, int id);
  void setRange(int min, int max);
  void setPosition(int value);
  int position() const;
  int minimum() const;
  int maximum() const;
};

// A click sends an event.
class PushButton : public Widget {
public:
  PushButton(Widget* parent, int x, int y, int w, int h, const std::string& label, int id);
};

// A one-line edit box; text() gives what the user typed (at most 255
// characters). With id 0 its edits send no events; with another id every edit
// by the user sends one.
class LineEdit : public Widget {
public:
  LineEdit(Widget* parent, int x, int y, int w, int h, const std::string& text, int id = 0);
  // Enter in the field sends an action with enterId, as a button of that id would.
  void setEnterAction(int enterId);
};

// Static text, top-left aligned; "\n" starts a new line and long lines wrap.
class Label : public Widget {
public:
  Label(Widget* parent, int x, int y, int w, int h, const std::string& text);
  // Text laid over the picture of a sibling window that draws with its own
  // native surface (the GL view): the label gets a native window of its own,
  // raised above it, centred light text on a dark band.
  void setOverlay();
  // Shows text for ms milliseconds, then hides the label; a later call
  // starts the time again.
  void showFor(const std::string& text, int ms);
  // A plain swatch of colour (0..255 each) behind the text.
  void setColor(int r, int g, int b);
};

// A horizontal progress bar without a text, range 0..100 at first. The
// position is kept inside the range.
class ProgressBar : public Widget {
public:
  ProgressBar(Widget* parent, int x, int y, int w, int h);
  void setRange(int min, int max);
  void setPosition(int value);
  int position() const;
  int minimum() const;
  int maximum() const;
  // A line of text written over the bar (and as its tooltip), for word of
  // work done beside the view that needs no box; "" takes it away.
  void setMessage(const std::string& text);
  const std::string& message() const { return message_; }

private:
  int min_ = 0, max_ = 100, position_ = 0;
  std::string message_;
};

// The bar between two parts of a window side by side that the user drags to
// share the width between them, a splitter's handle (the window lays the
// parts out). Each move of a drag sends an event; dragPosition() is then
// where the pointer has brought the bar's left edge, in the parent's client
// coordinates.
class SplitterHandle : public Widget {
public:
  SplitterHandle(Widget* parent, int id);
  int dragPosition() const { return dragPosition_; }
  // For the Qt side: the bar was dragged to x.
  void draggedTo(int x);

private:
  int dragPosition_ = 0;
};
