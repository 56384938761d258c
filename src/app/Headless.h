#pragma once

#include "app/Autopilot.h"
#include "app/CommandLine.h"

namespace wr {

// The autopilot's options from the program's flags.
AutopilotOptions AutopilotOptionsFor(const CommandLine& options);

// The headless autopilot runs of the flags: one JSON summary line on stdout per run, written as each run
// ends. Returns the exit status of the first run that was not Ok, else 0. Every front end (the desktop
// program, the web build under node) prints the same lines for the same flags.
int RunHeadless(const CommandLine& options);

} // namespace wr
