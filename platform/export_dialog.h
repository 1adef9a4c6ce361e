// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt side of ui_choose_clip_export and ui_open_progress (dialogs.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"

class QWidget;

bool qt_choose_clip_export(QWidget* owner, const std::vector<std::string>& animations, int frames,
                           clip_export_choice_t* choice);
std::unique_ptr<ProgressBox> qt_open_progress(QWidget* owner, const std::string& text, int total);
