// A program's settings file (--config FILE, CLI11's configuration files): the installed server reads its
// settings from one.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Flags.h"
#include "engine/TempDir.h"

namespace wr {

namespace {

// The options are bound to the fields by reference, so a parse writes its results straight into
// Listen, Threads and Proxies, and a field no source sets keeps its initial value. Parsing changes
// the object, which is why the tests build a new Program for each parse.
struct Program {
    std::string Listen = "127.0.0.1:8787";
    int Threads = 16;
    std::vector<std::string> Proxies;
    CLI::App App{"test", "test"};

    Program() {
        App.set_config("--config", "", "settings file")->check(cli::NotEmpty("a file"));
        // A key in the file that matches no option fails the parse instead of being passed over;
        // the misspelt "thread" case below depends on this.
        App.allow_config_extras(CLI::config_extras_mode::error);
        App.add_option("--listen", Listen)->check(cli::NotEmpty("HOST:PORT"));
        App.add_option("--threads", Threads)->check(cli::Number(1, 4096, "a number of threads"));
        App.add_option("--trusted-proxy", Proxies);
    }
    cli::Outcome Parse(std::vector<std::string_view> arguments) { return cli::Parse(App, arguments); }
};

TEST(SettingsFileTest, FileSetsFlagsAndTheCommandLineWins) {
    test::TempDir dir;
    const std::string file = (dir.Path() / "settings.conf").string();
    dir.Write("settings.conf", "# the service's settings\n"
                               "listen = \"0.0.0.0:443\"\n"
                               "threads = 4\n"
                               "trusted-proxy = [\"10.0.0.1\", \"10.0.0.2\"]\n");

    Program fromFile;
    ASSERT_TRUE(fromFile.Parse({"--config", file}).Ok);
    EXPECT_EQ(fromFile.Listen, "0.0.0.0:443");
    EXPECT_EQ(fromFile.Threads, 4);
    EXPECT_EQ(fromFile.Proxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));

    Program overridden;
    // Flags stand on both sides of --config to show that their place does not matter. The list
    // from the command line replaces the file's list rather than adding to it: one proxy is left,
    // not three. Listen is given only in the file, so it still comes from there.
    ASSERT_TRUE(overridden.Parse({"--threads", "8", "--config", file, "--trusted-proxy", "10.9.9.9"}).Ok);
    EXPECT_EQ(overridden.Listen, "0.0.0.0:443");
    EXPECT_EQ(overridden.Threads, 8);
    EXPECT_EQ(overridden.Proxies, (std::vector<std::string>{"10.9.9.9"}));

    Program withoutFile;
    ASSERT_TRUE(withoutFile.Parse({}).Ok);
    EXPECT_EQ(withoutFile.Threads, 16);
}

// A bad file stops the program with a message that says what is wrong; a value out of range reads as
// its flag's message.
TEST(SettingsFileTest, RefusesWhatItCannotRead) {
    test::TempDir dir;
    // Each text has one fault, and Error is the whole message, compared for equality, so a change
    // of wording in the flag checks shows up here.
    const struct {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"threads = 0\n", "--threads takes a number of threads from 1 to 4096, not \"0\""},
        {"thread = 4\n", "the settings file sets \"thread\", which is no flag"},
        {"listen = \"\"\n", "--listen needs HOST:PORT"},
    };
    for (const auto& c : cases) {
        dir.Write("settings.conf", c.Text);
        Program program;
        const cli::Outcome outcome = program.Parse({"--config", (dir.Path() / "settings.conf").string()});
        EXPECT_FALSE(outcome.Ok) << c.Text;
        EXPECT_EQ(outcome.Error, c.Error) << c.Text;
    }

    // The directory exists and only the file is absent, so the message must give the full path as
    // it was passed.
    Program missing;
    const std::string path = (dir.Path() / "missing.conf").string();
    const cli::Outcome outcome = missing.Parse({"--config", path});
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.Error, "cannot read the settings file " + path);
}

} // namespace
} // namespace wr
