/*
 * Turns the program's arguments into a CommandLine and holds the help text that describes them.
 * The parser walks the arguments once from left to right, and a flag that needs a value takes the
 * argument after it. The first problem ends the parse with a message and no options, so a caller
 * never sees a half-filled result. Words and ranges are checked here, while folders, URLs and
 * certificate files are passed on as text without being opened.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace wr {

namespace {

// The type of the output picks the overload: this one reads fractions and exponents, such as "2.5"
// or "1e3". It may write the output even when it then returns false, so callers must drop the
// value on failure.
bool parseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text has to be used up, so "60s" fails with the pointer left at the "s".
    // from_chars also accepts "inf" and "nan", which the finite test turns away before callers
    // compare ranges.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Digits only: from_chars takes no leading space or plus sign, and no minus sign for an unsigned
// type, so "-1" fails instead of wrapping to a huge number. A value beyond 64 bits fails through
// the error code.
bool parseNumber(std::string_view text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

// The arguments must start after the program's name, since the first one is already read as a
// flag. On success the error string is left as it was. A flag given twice keeps its last value.
std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments, std::string& error) {
    CommandLine options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view flag = arguments[i];
        // Moves the loop's own index on, so the value is not read again as a flag. It takes
        // whatever comes next, even another flag: "--seed --headless" hands "--headless" to the
        // number parser, which refuses it.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size()) {
                error = std::string(flag) + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (flag == "--headless") {
            options.Headless = true;
        } else if (flag == "--autoplay") {
            options.Autoplay = true;
        } else if (flag == "--shielded") {
            options.Shielded = true;
        } else if (flag == "--double-reward") {
            options.DoubleReward = true;
        } else if (flag == "--spend") {
            options.Spend = true;
        } else if (flag == "--continue") {
            auto text = value();
            if (!text)
                return std::nullopt;
            if (*text != "never" && *text != "keys" && *text != "free" && *text != "any") {
                error = "--continue takes never, keys, free or any, not \"" + std::string(*text) + "\"";
                return std::nullopt;
            }
            options.Continue = std::string(*text);
        } else if (flag == "--autopilot") {
            auto text = value();
            if (!text)
                return std::nullopt;
            if (*text != "lookahead" && *text != "planner") {
                error = "--autopilot takes lookahead or planner, not \"" + std::string(*text) + "\"";
                return std::nullopt;
            }
            options.Autopilot = std::string(*text);
        } else if (flag == "--runs") {
            auto text = value();
            if (!text)
                return std::nullopt;
            // Parsed at full width and checked against the range first, so the cast to int below
            // cannot lose anything.
            uint64_t runs = 0;
            if (!parseNumber(*text, runs) || runs < 1 || runs > 10000) {
                error = "--runs takes a number of runs from 1 to 10000, not \"" + std::string(*text) + "\"";
                return std::nullopt;
            }
            options.Runs = static_cast<int>(runs);
        } else if (flag == "--print-profile") {
            options.PrintProfile = true;
        } else if (flag == "--help" || flag == "-h") {
            // Only recorded, so parsing goes on and a bad argument after it still makes the whole
            // command line fail.
            options.Help = true;
        } else if (flag == "--seconds") {
            auto text = value();
            if (!text)
                return std::nullopt;
            // Zero is accepted. The number lands directly in the options, which is harmless when
            // it is out of range because the return discards them.
            if (!parseNumber(*text, options.Seconds) || options.Seconds < 0 || options.Seconds > 1e6) {
                error = "--seconds takes a number of seconds from 0 to 1000000, not \"" + std::string(*text) +
                        "\"";
                return std::nullopt;
            }
        } else if (flag == "--seed") {
            auto text = value();
            if (!text)
                return std::nullopt;
            // Any unsigned 64-bit value is a valid seed, zero included, so no range check follows.
            if (!parseNumber(*text, options.Seed)) {
                error = "--seed takes a whole number, not \"" + std::string(*text) + "\"";
                return std::nullopt;
            }
        } else if (flag == "--data-dir") {
            auto text = value();
            if (!text)
                return std::nullopt;
            if (text->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            options.DataDir = std::string(*text);
        } else if (flag == "--backend") {
            auto text = value();
            if (!text)
                return std::nullopt;
            // An empty backend means the embedded one in AutopilotOptions, so an explicit empty
            // value is refused here instead of passing for that choice.
            if (text->empty()) {
                error = "--backend needs a URL or \"offline\"";
                return std::nullopt;
            }
            options.Backend = std::string(*text);
        } else if (flag == "--backend-ca") {
            auto text = value();
            if (!text)
                return std::nullopt;
            if (text->empty()) {
                error = "--backend-ca needs a PEM file";
                return std::nullopt;
            }
            options.BackendCa = std::string(*text);
        } else {
            // Stray words end up here too, as does the joined form "--seed=5", because flags are
            // compared whole.
            error = "unknown flag \"" + std::string(flag) + "\"";
            return std::nullopt;
        }
    }
    return options;
}

// The text is written by hand and not built from the parser, so a new flag, accepted word or
// default has to be changed here as well.
std::string Usage(std::string_view program) {
    std::string text = "Usage: ";
    text += program;
    text += " [--headless] [--autoplay] [--seconds N] [--seed S] [--shielded] [--continue C]\n"
            "         [--autopilot lookahead|planner] [--double-reward] [--runs N] [--spend] [--data-dir "
            "DIR] [--backend URL|offline]\n"
            "         [--backend-ca FILE]\n       ";
    // The name is repeated for the second form of the command. The seven spaces before it match
    // the width of "Usage: ", which lines the two forms up.
    text += program;
    text +=
        " [--data-dir DIR] --print-profile\n"
        "  --headless      run without a window: the autopilot plays and prints a JSON summary\n"
        "  --autoplay      let the autopilot press play and steer\n"
        "  --seconds N     seconds the autopilot drives once the car is released (default 60)\n"
        "  --seed S        seed of the random numbers (default 1)\n"
        "  --shielded      the autopilot's car stays shielded and drives the whole time\n"
        "  --continue C    what the autopilot does at the continue offer after a crash: never (let it\n"
        "                  run out, the default), keys (pay keys while it has enough), free (the free\n"
        "                  continue, against an advert at the end of the run) or any\n"
        "  --autopilot P   how the autopilot steers: lookahead (rays along the wall, the default) or\n"
        "                  planner (steering plans over the obstacles ahead, as the layout checker\n"
        "                  finds them)\n"
        "  --double-reward the autopilot watches the finish screen's advert that doubles the coins\n"
        "  --runs N        headless: play N runs in a row through the finish screen's play again, one\n"
        "                  JSON line each (default 1)\n"
        "  --spend         headless: after every run the autopilot goes to the garage, opens its chests\n"
        "                  and buys there through the garage's and the shop's controls (the next car it\n"
        "                  can afford, the cheapest upgrade, a booster it uses); it uses its boosters\n"
        "                  at each run's start; each line adds what it bought and the money held\n"
        "  --data-dir DIR  folder of the settings store (default: a temporary one headless, else the\n"
        "                  user's data folder)\n"
        "  --backend URL   play against the wallride-backend server at URL (http://HOST:PORT or\n"
        "                  https://HOST:PORT); \"offline\" plays signed out (default: the embedded backend\n"
        "                  in the data folder)\n"
        "  --backend-ca FILE  PEM file of the certificate authorities an https:// backend's certificate\n"
        "                  must chain to (default: the system's)\n"
        "  --print-profile print the stored profile as JSON, read as the game reads it, and exit\n"
        "  --help          show this text\n";
    return text;
}

} // namespace wr
