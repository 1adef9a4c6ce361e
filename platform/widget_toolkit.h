// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt calls behind Widget, kept out of widget.cpp so that offscreen
// widgets (the tool's and the tests' GL windows) link no Qt; private to
// platform/. Implemented in widget_qt.cpp.
#include <string>

class QWidget;

class WidgetToolkit {
public:
  virtual ~WidgetToolkit() = default;
  virtual void destroy(QWidget* widget) const = 0;
  virtual void update(QWidget* widget) const = 0;
  // A top-level frame's outer rectangle, window manager's edge included.
  virtual void placeFrame(QWidget* frame, int x, int y, int width, int height) const = 0;
  virtual int frameWidth(QWidget* frame) const = 0;
  virtual int frameHeight(QWidget* frame) const = 0;
  virtual void setGeometry(QWidget* widget, int x, int y, int width, int height) const = 0;
  virtual int x(QWidget* widget) const = 0;
  virtual int y(QWidget* widget) const = 0;
  virtual int width(QWidget* widget) const = 0;
  virtual int height(QWidget* widget) const = 0;
  virtual int clientWidth(QWidget* widget) const = 0;
  virtual int clientHeight(QWidget* widget) const = 0;
  virtual void setVisible(QWidget* widget, bool on) const = 0;
  virtual bool isVisible(QWidget* widget) const = 0;
  virtual void setEnabled(QWidget* widget, bool on) const = 0;
  virtual bool isEnabled(QWidget* widget) const = 0;
  // The control's label or text, else the window title of frame.
  virtual void setText(QWidget* native, QWidget* frame, const std::string& text) const = 0;
  // What the user typed into a line edit; false for other widgets.
  virtual bool typedText(QWidget* native, std::string* text) const = 0;
  virtual void setTooltip(QWidget* widget, const std::string& text) const = 0;
  virtual void setSunken(QWidget* widget, bool on) const = 0;
};
