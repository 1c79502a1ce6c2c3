// The application context: the fixed configuration of the program, set when
// it is built, and the program's entry.
#pragma once

#include "shell/web_shell.h"

namespace tarnwick {

// The window, the embedded page and the icon, as the shell takes them.
const ShellContext& app_context();

// Runs the window until it is closed and returns the exit status: 0, or 101
// after writing "error running app: <reason>" to standard error when the
// shell cannot start.
int run_app();

}  // namespace tarnwick
