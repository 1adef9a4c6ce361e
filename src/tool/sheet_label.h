// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The labels under a contact sheet's thumbnails, fitted to their cells.
#include <functional>
#include <string>
#include <vector>

using sheet_text_width_t = std::function<int(const std::string&)>;

// Each of `labels` (models' paths, "/" separated) as it fits `room`, as
// `width` measures text. What tells a model apart from the others of the
// sheet stays longest: its file name, and, where another model has a file
// of the same name, the folder nearest the name that differs between them
// (its parent folder, else the folder the label keeps for context). The
// start of the path gives way first ("models/ac.../thug/body.mdx"), then the
// folders between that folder and the name ("a/.../body.mdx"), then, when
// the folder tells the models apart, the start of the name ("thug/...mdx");
// last, all but the end ("...ody.mdx").
std::vector<std::string> sheet_labels_fit(const std::vector<std::string>& labels, int room,
                                          const sheet_text_width_t& width);
