/*
 * Turns the command line into autopilot options, runs the autopilot with them and prints each
 * run's report as one line of JSON.
 */
#include "app/Headless.h"

#include <cstdio>

namespace wr {

AutopilotOptions AutopilotOptionsFor(const CommandLine& options) {
    AutopilotOptions autopilot;
    autopilot.Seconds = options.Seconds;
    autopilot.Seed = options.Seed;
    autopilot.Protected = options.Shielded;
    autopilot.DataDir = options.DataDir;
    // Text other than these three words, the empty string included, means Never.
    autopilot.Continue = options.Continue == "keys"   ? ContinueChoice::Keys
                         : options.Continue == "free" ? ContinueChoice::Free
                         : options.Continue == "any"  ? ContinueChoice::Any
                                                      : ContinueChoice::Never;
    autopilot.Pilot = options.Autopilot == "planner" ? PilotKind::Planner : PilotKind::LookAhead;
    autopilot.DoubleReward = options.DoubleReward;
    autopilot.Runs = options.Runs;
    autopilot.Spend = options.Spend;
    autopilot.Backend = options.Backend;
    autopilot.BackendCa = options.BackendCa;
    return autopilot;
}

int RunHeadless(const CommandLine& options) {
    int status = 0;
    RunAutopilot(AutopilotOptionsFor(options), [&status](const AutopilotReport& report) {
        std::printf("%s\n", report.ToJson().c_str());
        // Stdout into a pipe is buffered in blocks, so without the flush a reader would get the
        // line long after the run ended.
        std::fflush(stdout);
        // Only a zero is replaced: runs that end with 0, 3 and 1 return 3.
        if (status == 0)
            status = report.ExitStatus();
    });
    return status;
}

} // namespace wr
