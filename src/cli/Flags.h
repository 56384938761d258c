#pragma once

// The command lines of every program: CLI11 with the checks and messages they share. A program declares
// its options on a CLI::App, each value checked where it is declared (a number's range, a choice of
// words, a value that may not be empty), and parses through Parse, which prints nothing: the caller shows
// the help or the error. Errors read "FLAG takes ... , not "VALUE"" or "FLAG needs ...".

#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace wr::cli {

namespace detail {

// "1000000" for whole numbers, "0.25" otherwise.
inline std::string Shown(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

inline bool ReadNumber(const std::string& text, bool whole, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size() && std::isfinite(out) && (!whole || out == std::floor(out));
}

} // namespace detail

// A number from `low` to `high` (whole when `whole`); `what` names it: "a number of seconds".
inline CLI::Validator Number(double low, double high, std::string what, bool whole = true) {
    const std::string range = what + " from " + detail::Shown(low) + " to " + detail::Shown(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            if (!detail::ReadNumber(text, whole, value) || value < low || value > high)
                return "takes " + range + ", not \"" + text + "\"";
            return {};
        },
        range);
}

// A whole number that is not negative (a seed).
inline CLI::Validator WholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 20)
                return "takes a whole number, not \"" + text + "\"";
            return {};
        },
        "a whole number");
}

// One of the words: "takes never, keys, free or any, not "x"".
inline CLI::Validator OneOf(std::vector<std::string> words) {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            for (const std::string& word : words)
                if (text == word)
                    return {};
            return "takes " + list + ", not \"" + text + "\"";
        },
        list);
}

// A value that may not be empty: "needs a folder".
inline CLI::Validator NotEmpty(std::string what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string { return text.empty() ? "needs " + what : ""; }, what);
}

// What a parse came to: the options are filled in (Ok), the help was asked for, or an error.
struct Outcome {
    bool Ok = false;
    bool Help = false;
    std::string Error;
};

// Parses the arguments after the program's name into the options declared on `app`.
inline Outcome Parse(CLI::App& app, std::span<const std::string_view> arguments) {
    Outcome outcome;
    // A flag's value never starts with "--": "--data-dir --fullscreen" lacks the folder, it does not name
    // one "--fullscreen". (CLI11 would take the next argument whatever it is.)
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg.size() < 2 || arg[0] != '-' || arg.find('=') != std::string_view::npos)
            continue;
        const CLI::Option* option = app.get_option_no_throw(std::string(arg));
        if (!option || option->get_items_expected_min() <= 0)
            continue;
        if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
            outcome.Error = std::string(arg) + " needs a value";
            return outcome;
        }
        ++i;
    }
    std::vector<std::string> args(arguments.rbegin(), arguments.rend()); // CLI11 takes them reversed
    try {
        app.parse(args);
        outcome.Ok = true;
    } catch (const CLI::CallForHelp&) {
        outcome.Help = true;
    } catch (const CLI::CallForAllHelp&) {
        outcome.Help = true;
    } catch (const CLI::ValidationError& e) {
        // "NAME: takes ..." reads "NAME takes ...".
        std::string text = e.what();
        if (const size_t colon = text.find(": "); colon != std::string::npos)
            text.erase(colon, 1);
        outcome.Error = text;
    } catch (const CLI::ArgumentMismatch& e) {
        const std::string text = e.what();
        const size_t colon = text.find(':');
        outcome.Error = colon != std::string::npos ? text.substr(0, colon) + " needs a value" : text;
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extras = app.remaining();
        const std::string first = extras.empty() ? std::string() : extras.front();
        outcome.Error = !first.empty() && first.front() == '-' ? "unknown flag \"" + first + "\""
                                                               : "unexpected argument \"" + first + "\"";
    } catch (const CLI::FileError& e) {
        // A settings file (App::set_config) that cannot be read.
        std::string text = e.what();
        if (const size_t end = text.rfind(" was not readable"); end != std::string::npos)
            text.erase(end);
        outcome.Error = "cannot read the settings file " + text;
    } catch (const CLI::ConfigError& e) {
        // A line of the settings file that names no flag, or one that a file may not set.
        std::string text = e.what();
        const std::string unknown = "INI was not able to parse ";
        outcome.Error = text.starts_with(unknown) ? "the settings file sets \"" +
                                                        text.substr(unknown.size()) + "\", which is no flag"
                                                  : "the settings file: " + text;
    } catch (const CLI::ParseError& e) {
        outcome.Error = e.what();
    }
    return outcome;
}

// The help text of `app`, as --help prints it.
inline std::string Help(const CLI::App& app) {
    return app.help();
}

// Parses as Parse does, for a program's main(): on --help prints the help to standard output and gives
// 0, on an error prints "PROGRAM: ERROR" and where the flags are listed to standard error and gives 2;
// none when the program goes on with its options filled in.
inline std::optional<int> ParseOrExit(CLI::App& app, std::span<const std::string_view> arguments) {
    const Outcome outcome = Parse(app, arguments);
    if (outcome.Help) {
        std::fputs(Help(app).c_str(), stdout);
        return 0;
    }
    if (!outcome.Ok) {
        std::fprintf(stderr, "%s: %s\n%s --help lists the flags.\n", app.get_name().c_str(),
                     outcome.Error.c_str(), app.get_name().c_str());
        return 2;
    }
    return std::nullopt;
}

} // namespace wr::cli
