// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every window and control of the toolkit layer. A Widget wraps a
// Qt widget (none for offscreen windows) and receives the toolkit's events.
//
// Ownership: widgets are made with new and belong to the toolkit. Destroying
// a widget first destroys the widgets made as its children, the most recently
// created first; app_run destroys whatever is left when the loop ends, so the
// first window made (the main window) goes last.
#include <string>
#include <vector>

#include "platform/event.h"

class QWidget;
class WidgetToolkit;

class Widget {
public:
  explicit Widget(Widget* parent);
  virtual ~Widget();  // destroy
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // Nonzero when the event was consumed.
  virtual int handleEvent(const Event& event);
  virtual void redraw();

  // Delivers an event: action events climb from this widget to its parents
  // until one handler consumes them; every other event stays here.
  int dispatch(const Event& event);

  Widget* parent() const { return parent_; }
  // The widgets made with this one as parent, in creation order.
  std::vector<Widget*> children() const;
  // The control id given at creation (0 for windows and for controls that
  // send no events).
  int id() const { return id_; }
  // The first widget at or below this one with the given id, or null.
  Widget* findById(int id) const;

  // Position and size within the parent's client area; for a top-level
  // window the outer rectangle on the screen.
  void move(int x, int y, int width, int height);
  int x() const;
  int y() const;
  int width() const;
  int height() const;
  int clientWidth() const;
  int clientHeight() const;
  // The size a top-level window was given by move(), without what the window
  // system has added around it since it was shown (a title bar, or a Wayland
  // toolkit's own frame): the size to remember, since giving it back to a
  // window not yet shown gives the same window.
  int placedWidth() const;
  int placedHeight() const;
  void show();
  void hide();
  // True only when this widget and every window holding it are shown.
  bool isVisible() const;
  void enable(bool on);
  bool isEnabled() const;
  // A window's title, a button's or checkbox's label, a label's or line
  // edit's text.
  void setText(const std::string& text);
  std::string text() const;
  void setTooltip(const std::string& text);
  std::string tooltip() const;
  // A sunken client edge (drawn where the Qt widget is a frame).
  void setSunken(bool on);
  bool isSunken() const { return sunken_; }

  // The Qt widget children are placed in (the client area).
  QWidget* native() const { return native_; }
  // The outermost Qt widget: the client area itself, except for a top-level
  // window, whose frame also holds the menu bar.
  QWidget* frame() const { return frame_ ? frame_ : native_; }

protected:
  // Gives the widget its Qt counterpart, parented to the parent's native widget.
  void setNative(QWidget* native);
  // For top-level windows: the outer widget around the client area.
  void setFrame(QWidget* frame);
  void setId(int id) { id_ = id; }
  // Sends this control's action event up the parent chain.
  void sendAction(int treeFlags = 0, int x = 0, int y = 0) { sendActionAs(id_, treeFlags, x, y); }
  // The same with another id, for a control that acts for a second command.
  void sendActionAs(int id, int treeFlags = 0, int x = 0, int y = 0);
  // Called after move has placed the widget (top-level windows lay out their
  // frame and report the new client size here).
  virtual void placed() {}

private:
  Widget* parent_;
  // The Qt calls, set with the first Qt widget; an offscreen widget has none,
  // so it needs no Qt library at all.
  const WidgetToolkit* toolkit_ = nullptr;
  QWidget* native_ = nullptr;
  QWidget* frame_ = nullptr;
  int id_ = 0;
  bool sunken_ = false;
  // Geometry and text of a widget without a Qt counterpart (offscreen).
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool visible_ = false, enabled_ = true;
  std::string text_, tooltip_;
};

// Destroys every widget still alive, the most recently created first.
void widget_destroy_all();
// Number of widgets alive.
int widget_count();
