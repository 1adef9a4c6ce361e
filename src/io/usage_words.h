// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command line's usage text cut into its words, for wrapping it and for
// the manual: bracketed and quoted groups ("[--skins \"HEAD BODY LEGS\"]")
// stay one word each.
#include <string>
#include <vector>

std::vector<std::string> usage_words(const std::string& usage);
