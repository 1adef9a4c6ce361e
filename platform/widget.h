#pragma once
// The base of every window and control of the toolkit layer. A Widget wraps a
// Qt widget (none for offscreen windows) and receives the toolkit's events.
#include <string>

#include "platform/event.h"

class QWidget;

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

  void move(int x, int y, int width, int height);
  int x() const;
  int y() const;
  int width() const;   // outer size
  int height() const;
  int clientWidth() const;
  int clientHeight() const;
  void show();
  bool isVisible() const;
  void enable(bool on);
  bool isEnabled() const;
  void setText(const std::string& text);
  std::string text() const;
  void setTooltip(const std::string& text);
  std::string tooltip() const;
  void setSunken(bool on);

  QWidget* native() const { return native_; }

protected:
  // Gives the widget its Qt counterpart, parented to the parent's native widget.
  void setNative(QWidget* native);

private:
  Widget* parent_;
  QWidget* native_ = nullptr;
  // Geometry and text of a widget without a Qt counterpart (offscreen).
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool visible_ = false, enabled_ = true;
  std::string text_, tooltip_;
};
