// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// System services: ticks, folders, URLs.
#include <cstdint>
#include <string>

// Milliseconds since an arbitrary start; wraps around like a 32-bit counter.
uint32_t sys_ticks_ms();
// Folder of the running executable, without a trailing separator.
std::string sys_executable_folder();
// The user's private scratch folder, without a trailing separator: "orvane"
// in XDG_RUNTIME_DIR when that can be used, else a fresh mode-0700 folder made
// with mkdtemp in TMPDIR (once a run, removed with its files at exit). Empty
// when neither can be made; *why (when given) then names each refused path
// and its reason.
std::string sys_private_temp_folder(std::string* why = nullptr);
// The user's configuration folder for the program, $XDG_CONFIG_HOME/orvane
// (created when missing).
std::string sys_config_folder();
// Opens a URL or local file in the system's browser.
bool sys_open_url(const std::string& url);
// For tests: what sys_open_url calls in place of the browser (null: the
// browser again).
void sys_set_url_opener(bool (*opener)(const std::string& url));
