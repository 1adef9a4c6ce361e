// Placeholder until skins are loaded into texture slots: every load fails.
#include "view/model_view.h"

int ModelView::loadTexture(char*, int) { return 0; }
