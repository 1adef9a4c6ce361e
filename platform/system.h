#pragma once
// System services: ticks, folders, URLs.
#include <cstdint>
#include <string>

// Milliseconds since an arbitrary start; wraps around like a 32-bit counter.
uint32_t sys_ticks_ms();
// Folder of the running executable, without a trailing separator.
std::string sys_executable_folder();
// The user's private scratch folder (mode 0700, created when missing),
// without a trailing separator; empty when it cannot be made safe.
std::string sys_private_temp_folder();
// The user's configuration folder for the program (created when missing).
std::string sys_config_folder();
// Opens a URL or local file in the system's browser.
bool sys_open_url(const std::string& url);
// For tests: what sys_open_url calls in place of the browser (null: the
// browser again).
void sys_set_url_opener(bool (*opener)(const std::string& url));
