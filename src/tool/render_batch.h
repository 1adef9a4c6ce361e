// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// orvane-tool render of many models in one run: one offscreen view, one
// texture cache, a picture per model or one contact sheet.
struct render_options_t;

// Draws every model of o.inputs; a model that cannot be read or drawn is
// told with its path and the run goes on. TOOL_OK, or TOOL_FAILED when any
// model or input failed.
int tool_render_batch(render_options_t& o);
