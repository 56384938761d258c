// The web build's program: under node the headless autopilot (the same JSON lines as the desktop program
// for the same flags); in a page the game itself (WebFrontEnd).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Headless.h"
#include "web/FetchBackendApi.h"
#include "web/WebFrontEnd.h"

int main(int argc, char** argv) {
    if (wr::web::InBrowser())
        return wr::web::RunPage();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = wr::ParseCommandLine(arguments, error);
    if (!options) {
        std::fprintf(stderr, "wallride: %s\nwallride --help lists the flags.\n", error.c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(wr::Usage("wallride").c_str(), stdout);
        return 0;
    }
    if (!options->Headless) {
        std::fprintf(stderr, "wallride: under node the game runs headless only (--headless)\n");
        return 2;
    }
    return wr::RunHeadless(*options);
}
