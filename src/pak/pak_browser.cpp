#include "pak/pak_browser.h"

PakBrowser::PakBrowser(Widget* mainWindow) : ChildWindow(mainWindow) {}
