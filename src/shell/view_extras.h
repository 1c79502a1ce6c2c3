// What an executable adds to the shell's web view. The shipped program adds
// nothing (view_extras_none.cpp); the window tests' build of the program
// adds the test probe (test_probe_gtk.cpp). Neither is part of the shell
// library: each executable links the one it is built with.
#pragma once

#include <webkit2/webkit2.h>

namespace tarnwick {

// Called once, when the page has started to load and before the window is
// shown.
void add_view_extras(WebKitWebView* view);

}  // namespace tarnwick
