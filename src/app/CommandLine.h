#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace wr {

// The program's flags.
struct CommandLine {
    // No window: run the autopilot and print its summary.
    bool Headless = false;
    // Let the autopilot play (press play, steer).
    bool Autoplay = false;
    // Seconds the autopilot drives after the car is released; usually 60.
    double Seconds = 60;
    // Seed of the world's random numbers; the same seed plays the same run.
    uint64_t Seed = 1;
    // Keep the autopilot's car shielded, so the run lasts its full length.
    bool Shielded = false;
    // How the autopilot steers: "lookahead" (default) or "planner".
    std::string Autopilot = "lookahead";
    // What the autopilot does at the continue offer: "never" (default), "keys", "free" or "any".
    std::string Continue = "never";
    // The autopilot watches the finish screen's advert that doubles the coins.
    bool DoubleReward = false;
    // Between runs the autopilot goes to the garage and buys cars and upgrades there.
    bool Spend = false;
    // Runs the autopilot plays in a row (one JSON line each); 1 to 10000.
    int Runs = 1;
    // Folder of the settings store; empty uses a temporary store for headless runs and the user's data
    // folder for the window and --print-profile.
    std::string DataDir;
    // The game backend: empty for the embedded one, "offline", or a wallride-backend URL.
    std::string Backend;
    // PEM file of the certificate authorities an https:// backend's certificate must chain to; empty
    // trusts the system's store.
    std::string BackendCa;
    // Print the stored profile of the data folder as JSON, read as the game reads it, and stop.
    bool PrintProfile = false;
    // Print the usage and stop.
    bool Help = false;
};

// Declares the game's flags on the program's command line, each value checked where it is declared; the
// front end adds its window flags to the same one.
void AddCommandLineOptions(CLI::App& app, CommandLine& options);

// Parses the arguments after the program name (the game's flags alone). None, with `error` saying why, for
// an unknown flag, a missing value or a value out of its range; `options.Help` for --help.
std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments, std::string& error);

// The usage text of the game's flags.
std::string Usage(std::string_view program);

} // namespace wr
