/*
 * Declares the game's command line flags with CLI11 and turns the arguments into a CommandLine.
 * AddCommandLineOptions binds each flag to a field of the options it is given, so parsing writes
 * straight into them and a flag that is not given leaves its field's default. ParseCommandLine and
 * Usage each build a fresh app from the same declarations, which keeps the help text and the
 * accepted flags in step. Bad values are refused during parsing by the checks attached to the
 * flags.
 */
#include "app/CommandLine.h"

#include <string>
#include <string_view>

#include "cli/Flags.h"

namespace wr {

namespace {

// "offline", or http:// or https:// with a host (a name, an IPv4 address or a bracketed IPv6 one) and an
// optional port from 1 to 65535, an optional "/" after it.
bool backendUrl(std::string_view url) {
    if (url == "offline")
        return true;
    for (std::string_view scheme : {"http://", "https://"})
        if (url.starts_with(scheme)) {
            url.remove_prefix(scheme.size());
            // Drops a single slash. Any other slash stays in the host or port and fails the
            // character tests, so a URL with a path is refused.
            if (url.ends_with('/'))
                url.remove_suffix(1);
            std::string_view host = url, port;
            // An IPv6 address holds colons itself, so its closing bracket has to be found before
            // the port: "[::1]:8080" splits into host "[::1]", rest ":8080" and port "8080". A
            // bracket closing at position 1 means an empty address.
            if (url.starts_with('[')) {
                const size_t close = url.find(']');
                if (close == std::string_view::npos || close == 1)
                    return false;
                host = url.substr(0, close + 1);
                const std::string_view rest = url.substr(close + 1);
                if (!rest.empty() && !rest.starts_with(':'))
                    return false;
                port = rest.empty() ? rest : rest.substr(1);
                // Looks at the characters between the brackets only; whether they form a valid
                // address is not decided here.
                if (host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") !=
                    std::string_view::npos)
                    return false;
            } else {
                // Without a colon, substr takes the whole text as the host and the port stays
                // empty. With several, the split is at the first, so "a:1:2" has port "1:2", which
                // fails the digit test.
                const size_t colon = url.find(':');
                host = url.substr(0, colon);
                port = colon == std::string_view::npos ? std::string_view() : url.substr(colon + 1);
                if (host.empty() || host.find_first_not_of(
                                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
                                        std::string_view::npos)
                    return false;
                if (colon != std::string_view::npos && port.empty())
                    return false;
            }
            if (port.empty())
                return true;
            // Both tests guard std::stoi, which throws on text that is no number or does not fit
            // an int. Five digits reach at most 99999, which fits, and the range test then refuses
            // 65536 and up. Leading zeros count towards the length: "00080" is port 80, "000080"
            // is refused.
            if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
                return false;
            const int number = std::stoi(std::string(port));
            return number >= 1 && number <= 65535;
        }
    return false;
}

} // namespace

// The app keeps references to the fields of options, so options must outlive the app's parsing and
// must not be moved meanwhile. The defaults named in the help texts are typed by hand and have to
// follow the initial values in CommandLine.
void AddCommandLineOptions(CLI::App& app, CommandLine& options) {
    app.add_flag("--headless", options.Headless,
                 "run without a window: the autopilot plays and prints a JSON summary");
    app.add_flag("--autoplay", options.Autoplay, "let the autopilot press play and steer");
    app.add_option("--seconds", options.Seconds,
                   "seconds the autopilot drives once the car is released (default 60)")
        ->check(cli::Number(0, 1e6, "a number of seconds", false))
        ->option_text("N");
    app.add_option("--seed", options.Seed, "seed of the random numbers (default 1)")
        ->check(cli::WholeNumber())
        ->option_text("S");
    app.add_flag("--shielded", options.Shielded,
                 "the autopilot's car stays shielded and drives the whole time");
    app.add_option("--continue", options.Continue,
                   "what the autopilot does at the continue offer after a crash: never (let it run out, the "
                   "default), keys (pay keys while it has enough), free (the free continue, against an "
                   "advert at the end of the run) or any")
        ->check(cli::OneOf({"never", "keys", "free", "any"}))
        ->option_text("C");
    app.add_option("--autopilot", options.Autopilot,
                   "how the autopilot steers: lookahead (rays along the wall, the default) or planner "
                   "(steering plans over the obstacles ahead, as the layout checker finds them)")
        ->check(cli::OneOf({"lookahead", "planner"}))
        ->option_text("P");
    app.add_flag("--double-reward", options.DoubleReward,
                 "the autopilot watches the finish screen's advert that doubles the coins");
    app.add_option("--runs", options.Runs,
                   "headless: play N runs in a row through the finish screen's play again, one JSON line "
                   "each (default 1)")
        ->check(cli::Number(1, 1000000, "a number of runs"))
        ->option_text("N");
    app.add_flag("--spend", options.Spend,
                 "headless: after every run the autopilot goes to the garage, opens its chests and buys "
                 "there through the garage's and the shop's controls (the next car it can afford, the "
                 "cheapest upgrade, a booster it uses); it uses its boosters at each run's start; each line "
                 "adds what it bought and the money held");
    // An empty DataDir stands for the default folder, so an empty value given on purpose has to be
    // refused here, or it would pass for a missing flag.
    app.add_option("--data-dir", options.DataDir,
                   "folder of the settings store (default: a temporary one headless, else the user's data "
                   "folder)")
        ->check(cli::NotEmpty("a folder"))
        ->option_text("DIR");
    app.add_option("--backend", options.Backend,
                   "play against the wallride-backend server at URL (http://HOST:PORT or https://HOST:PORT); "
                   "\"offline\" plays signed out (default: the embedded backend in the data folder)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (text.empty())
                    return "needs a URL or \"offline\"";
                if (!backendUrl(text))
                    return "takes \"offline\", http://HOST:PORT or https://HOST:PORT with a port from 1 to "
                           "65535, not \"" +
                           text + "\"";
                return {};
            },
            "URL"))
        ->option_text("URL");
    app.add_option("--backend-ca", options.BackendCa,
                   "PEM file of the certificate authorities an https:// backend's certificate must chain to "
                   "(default: the system's)")
        ->check(cli::NotEmpty("a PEM file"))
        ->option_text("FILE");
    app.add_flag("--print-profile", options.PrintProfile,
                 "print the stored profile as JSON, read as the game reads it, and exit");
}

namespace {

// Shared by parsing and usage so that both offer the same help flag; only the program's name
// differs.
void describe(CLI::App& app, std::string_view program) {
    app.name(std::string(program));
    app.description("Wallride: a car races along the inside wall of an endless tube.");
    app.set_help_flag("-h,--help", "show this text and exit");
}

} // namespace

// The options are declared before the app that refers to them, so they are destroyed after it. The
// error is written only when parsing fails; otherwise the caller's string is left as it was.
std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments, std::string& error) {
    CommandLine options;
    CLI::App app;
    describe(app, "wallride");
    AddCommandLineOptions(app, options);
    const cli::Outcome outcome = cli::Parse(app, arguments);
    // Help is tested before Ok, so a request for help returns options and not an error. Callers
    // should look at Help before using the other fields.
    if (outcome.Help)
        options.Help = true;
    else if (!outcome.Ok) {
        error = outcome.Error;
        return std::nullopt;
    }
    return options;
}

// Nothing is parsed here: the options exist only to give the flags something to bind to while the
// help text is made.
std::string Usage(std::string_view program) {
    CommandLine options;
    CLI::App app;
    describe(app, program);
    AddCommandLineOptions(app, options);
    return cli::Help(app);
}

} // namespace wr
