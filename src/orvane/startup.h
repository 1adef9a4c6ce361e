#pragma once
#include <string>

// The start-up model from the command line: the first argument, taken
// relative to startedIn (the folder the user started the program from) when
// it is relative; "" without arguments. Further arguments are ignored.
std::string startup_model_argument(int argc, char** argv, const std::string& startedIn);

// The local path of a file:// URI (percent escapes decoded); false for other
// text, URIs of other hosts and broken escapes.
bool startup_path_from_uri(const std::string& uri, std::string& path);

// --help and --version, answered without starting the window toolkit: the
// exit status, or -1 when the program should start.
int startup_option(int argc, char** argv);

// True for a start-up file that is not a model but a skin (.tga) or an
// archive (.pak): it is opened as if dropped on the window.
bool startup_opens_as_drop(const std::string& path);
