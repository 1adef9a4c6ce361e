// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

// The files named on the command line, in order: every argument but the
// options (all arguments after "--" are files), a file:// URI as its path,
// each taken relative to startedIn (the folder the user started the program
// from) when it is relative. Empty arguments are skipped.
std::vector<std::string> startup_files(int argc, char** argv, const std::string& startedIn);

// What a start-up file becomes, in the order they are opened: the models
// first (so that a skin named before its model still dresses it), then the
// archives, then the skins.
enum StartupRole { STARTUP_MAIN_MODEL, STARTUP_MERGED_MODEL, STARTUP_ARCHIVE, STARTUP_SKIN };
struct startup_file_t {
  std::string path;
  StartupRole role;
};
// The first model (.mdx, .md2 or any file that is no skin or archive) is the
// main model and further ones are merged; a .tga or .pcx is the main
// model's skin; a .pak opens in the archive panel.
std::vector<startup_file_t> startup_plan(const std::vector<std::string>& files);

// The local path of a file:// URI (percent escapes decoded); false for other
// text, URIs of other hosts and broken escapes.
bool startup_path_from_uri(const std::string& uri, std::string& path);

// --help and --version, answered without starting the window toolkit, and
// any other option refused with the usage on standard error (status 2): the
// exit status, or -1 when the program should start.
int startup_option(int argc, char** argv);
