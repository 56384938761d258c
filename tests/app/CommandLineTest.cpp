/*
 * Checks the command-line parser from both sides: argument lists it must accept, with the
 * resulting option fields and defaults, and lists it must refuse, with the error text. A
 * successful parse comes back as a filled optional, a failed one as an empty optional with a
 * message left in the caller's string. The lists hold no program name, so parsing starts at the
 * first flag. The two tests share no state and can run in either order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

namespace wr {
namespace {

// Taking a vector lets each test write its arguments as a braced list, with {} for none. The
// vector is gone once the call returns, so a result must not refer to its storage.
std::optional<CommandLine> parse(std::vector<std::string_view> args, std::string& error) {
    return ParseCommandLine(args, error);
}

TEST(CommandLineTest, ReadsTheAutopilotFlags) {
    std::string error;
    auto options = parse(
        {"--headless", "--autoplay", "--seconds", "300", "--seed", "7", "--shielded", "--data-dir", "/tmp/x"},
        error);
    // ASSERT leaves the test here on failure, because the lines below dereference the optional and
    // an empty one must not be read.
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->Headless);
    EXPECT_TRUE(options->Autoplay);
    EXPECT_EQ(options->Seconds, 300.0);
    EXPECT_EQ(options->Seed, 7u);
    EXPECT_EQ(options->DataDir, "/tmp/x");
    EXPECT_TRUE(options->Shielded);
    EXPECT_FALSE(options->PrintProfile);
    auto https = parse({"--backend", "https://backend.example:8787", "--backend-ca", "/etc/ca.pem"}, error);
    ASSERT_TRUE(https) << error;
    EXPECT_EQ(https->Backend, "https://backend.example:8787");
    EXPECT_EQ(https->BackendCa, "/etc/ca.pem");
    auto print = parse({"--data-dir", "/tmp/x", "--print-profile"}, error);
    ASSERT_TRUE(print) << error;
    EXPECT_TRUE(print->PrintProfile);

    // No arguments at all is valid input and yields the defaults.
    auto defaults = parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->Headless);
    EXPECT_EQ(defaults->Seconds, 60.0);
    EXPECT_EQ(defaults->Seed, 1u);
    EXPECT_TRUE(defaults->DataDir.empty());
    EXPECT_FALSE(defaults->Shielded);
    EXPECT_EQ(defaults->Continue, "never");
    EXPECT_EQ(defaults->Autopilot, "lookahead");
    EXPECT_FALSE(defaults->DoubleReward);
    EXPECT_EQ(defaults->Runs, 1);
    EXPECT_FALSE(defaults->Spend);

    // A switch without a value must not swallow what follows it: --double-reward stands right
    // before --runs, which still has to read 12.
    for (const char* choice : {"never", "keys", "free", "any"}) {
        auto runs = parse({"--continue", choice, "--double-reward", "--runs", "12", "--spend"}, error);
        ASSERT_TRUE(runs) << error;
        EXPECT_TRUE(runs->Spend);
        EXPECT_EQ(runs->Continue, choice);
        EXPECT_TRUE(runs->DoubleReward);
        EXPECT_EQ(runs->Runs, 12);
    }
    for (const char* pilot : {"lookahead", "planner"}) {
        auto steered = parse({"--autopilot", pilot}, error);
        ASSERT_TRUE(steered) << error;
        EXPECT_EQ(steered->Autopilot, pilot);
    }
}

TEST(CommandLineTest, RejectsWhatItCannotRead) {
    // Entries need at least one argument, since the failure text calls front(). The numbers probe
    // the edges: 0 and 1000001 lie just outside 1 to 1000000 runs, and nan compares false with
    // both bounds, so a plain "below or above" test would let it through.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--seconds"},        {"--seconds", "ten"},  {"--seconds", "-1"},     {"--seconds", "nan"},
        {"--seconds", "1e9"}, {"--seed", "-3"},      {"--seed", "1.5"},       {"--data-dir", ""},
        {"--frobnicate"},     {"headless"},          {"--continue"},          {"--continue", "always"},
        {"--runs", "0"},      {"--runs", "1000001"}, {"--runs", "two"},       {"--backend-ca"},
        {"--backend-ca", ""}, {"--autopilot"},       {"--autopilot", "rays"},
    };
    for (const auto& args : bad) {
        // A fresh string per case, so a message left by an earlier case cannot satisfy the check
        // for a non-empty one.
        std::string error;
        EXPECT_FALSE(parse(args, error))
            << args.front() << (args.size() > 1 ? std::string(" ") + std::string(args[1]) : "");
        EXPECT_FALSE(error.empty());
    }
    // The messages say which flag, what it takes and what it got.
    const std::pair<std::vector<std::string_view>, const char*> messages[] = {
        {{"--seconds", "ten"}, "--seconds takes a number of seconds from 0 to 1000000, not \"ten\""},
        {{"--continue", "always"}, "--continue takes never, keys, free or any, not \"always\""},
        {{"--runs", "0"}, "--runs takes a number of runs from 1 to 1000000, not \"0\""},
        {{"--seed", "1.5"}, "--seed takes a whole number, not \"1.5\""},
        {{"--frobnicate"}, "unknown flag \"--frobnicate\""},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--backend", "--headless"}, "--backend needs a value"},
        {{"--backend", "http://127.0.0.1:99999"},
         "--backend takes \"offline\", http://HOST:PORT or https://HOST:PORT with a port from 1 to 65535, "
         "not "
         "\"http://127.0.0.1:99999\""},
    };
    for (const auto& [args, message] : messages) {
        std::string error;
        EXPECT_FALSE(parse(args, error));
        // The whole text is compared, so any rewording in the parser has to be repeated in the
        // table.
        EXPECT_EQ(error, message);
    }
    // Backend URLs: what the client can reach, and nothing it would quietly play offline with.
    for (const char* url : {"offline", "http://127.0.0.1:8787", "https://backend.example:443",
                            "http://[::1]:8787", "http://localhost/", "https://backend.example"}) {
        std::string error;
        // The port may be left out and a lone trailing slash is accepted; an IPv6 host goes in
        // brackets.
        EXPECT_TRUE(parse({"--backend", url}, error)) << url << ": " << error;
    }
    // Ports 0 and 99999 fall outside 1 to 65535, and a colon with no port after it is refused
    // although leaving out both is fine. A path such as /path is refused too, unlike the bare
    // slash above.
    for (const char* url :
         {"http://127.0.0.1:99999", "http://[::1", "http://[::1]x", "ftp://host:1", "http://", "http://:8787",
          "http://host:", "http://host:0", "http://host:80/path", "127.0.0.1:8787"}) {
        std::string error;
        EXPECT_FALSE(parse({"--backend", url}, error)) << url;
    }
    for (const char* flag :
         {"--seconds N", "--continue C", "--autopilot P", "--double-reward", "--runs N", "--backend-ca FILE"})
        EXPECT_NE(Usage("wallride").find(flag), std::string::npos) << flag;
    std::string error;
    // Asking for help is a successful parse with Help set, so a caller has to look at that field
    // rather than wait for an error.
    auto help = parse({"--help"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->Help);
}

} // namespace
} // namespace wr
