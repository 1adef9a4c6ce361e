// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's own parts are: the drawing program behind orvane-tool
// and the modules loaded on first use. Installed they sit in the library
// folder (libexec/orvane beside bin/); the build tree keeps the same layout,
// so the test programs find them as the installed ones do.
#include <string>

// Folder of the running executable, without a trailing separator; "." when
// the system does not say.
std::string program_folder();

// The path of the program part called name: in the library folder seen from
// the running executable, else beside the executable (a part running from
// the library folder itself). Empty when neither holds it.
std::string program_part(const std::string& name);

// The places program_part looks, first to last, for messages.
std::string program_part_places(const std::string& name);

// Becomes the program part called `name` (found as program_part finds it)
// with `args` (args[0] first, a null last): same process, same output.
// Returns only on failure, with why, for the caller to put after its own
// name: "the WHAT is missing (looked for ...)" or "cannot run PATH: ...".
std::string program_become_part(const std::string& name, const char* what, char* const* args);
