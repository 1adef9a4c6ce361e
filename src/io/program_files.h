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

// The folder of the command the user ran: the running executable's, or for
// a part running from the library folder (the viewer behind its `orvane`
// command) the bin folder beside that.
std::string program_command_folder();

// Becomes the program part called `name` (found as program_part finds it)
// with `args` (args[0] first, a null last), glibc's malloc asking for
// transparent huge pages for its large blocks: the parts fill big buffers
// once (OpenGL's, Qt's, FFmpeg's), and every 4 KB page first touched is a
// fault. A setting of the user's own in GLIBC_TUNABLES comes after ours and
// wins. Returns only on failure, with why, for the caller to put after its
// own name: "the WHAT is missing (looked for ...)" or "cannot run PATH: ...".
std::string program_become_part(const std::string& name, const char* what, char* const* args);
