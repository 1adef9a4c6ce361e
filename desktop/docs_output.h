// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files made from the tools' tables: manual pages and the completion.
#include <string>

#include "docs_table.h"

std::string docs_tool_man_page(const docs_tool_t& tool, const std::string& version, const std::string& date);
// From the viewer's "--help" text and the manual (HTML), whose sections from
// its first <h2> on become the page's sections.
std::string docs_viewer_man_page(const std::string& usage, const std::string& manual, const std::string& version,
                                 const std::string& date);
// The manual's sections from its first <h2> on, as troff.
std::string docs_manual_roff(const std::string& html);
// A bash completion script for orvane-tool.
std::string docs_tool_completion(const docs_tool_t& tool);
