// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both programs say of their licence after their version, in the GNU
// programs' words.
constexpr const char ORVANE_LICENCE_TEXT[] =
    "Copyright 2026 the Orvane developers.\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
