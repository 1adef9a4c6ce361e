#pragma once
// The PAK archive panel at the right edge of the main window.
#include "platform/window.h"

class PakBrowser : public ChildWindow {
public:
  explicit PakBrowser(Widget* mainWindow);
};
