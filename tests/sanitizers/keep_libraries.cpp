// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every program of the sanitizer build, never into a release one.
//
// A shared library unloaded before exit takes its globals with it, so at the
// exit leak check whatever it still held looks leaked and its frames cannot
// be named: Mesa's GL driver goes this way when Qt closes the X display.
// Keeping every library mapped lets LeakSanitizer see those globals and name
// any real leak of a library by the library itself.
extern "C" int dlclose(void*) { return 0; }
