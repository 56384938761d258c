#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = wr::ParseCommandLine(arguments, error);
    if (!options) {
        std::fprintf(stderr, "wallride: %s\n%s", error.c_str(), wr::Usage("wallride").c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(wr::Usage("wallride").c_str(), stdout);
        return 0;
    }
    // The windowed front end is not built yet: every run is the headless autopilot for now.
    wr::AutopilotOptions autopilot;
    autopilot.Seconds = options->Seconds;
    autopilot.Seed = options->Seed;
    autopilot.DataDir = options->DataDir;
    wr::AutopilotReport report = wr::RunAutopilot(autopilot);
    std::printf("%s\n", report.ToJson().c_str());
    return report.Ok ? 0 : 1;
}
