// SPDX-License-Identifier: GPL-3.0-or-later
// The idle target, apart from the message loop: the offscreen view sets it
// too, and must not bring Qt in with it.
#include "platform/app.h"

namespace {
Widget* g_idle_target = nullptr;
}

void app_set_idle_target(Widget* target) { g_idle_target = target; }
Widget* app_idle_target() { return g_idle_target; }
