// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What kind of file a name is, by its extension: the one test every menu,
// panel and command uses, so a file that opens one way opens every way.
#include <string>

// The extension of the path's last component, from its last dot, in lower
// case (".mdx"); empty when that component has no dot.
std::string file_extension(const std::string& path);

// The extensions of the pictures the program reads (TGA, PCX, PNG, JPEG),
// in the order a skin saved under another kind is looked for.
inline constexpr const char* PICTURE_EXTENSIONS[] = {".tga", ".pcx", ".png", ".jpg", ".jpeg"};

// True when the extension of path's last component is ext (given in lower
// case with its dot), in any letter case: "Thug.MDX" has ".mdx",
// "thug.mdx.bak" and "models.mdx/readme" do not.
bool has_extension(const std::string& path, const char* ext);
