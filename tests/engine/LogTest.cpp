/*
 * Checks the static Log: its in-memory entries, the echo to stderr and the optional log file. All
 * three are process-wide state, so the fixture clears the entries before each test and restores
 * echo, file and entries afterwards. Tests that need a certain echo setting choose it themselves
 * before logging.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Log.h"

namespace wr {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    // Without this, a test that turned echo off or opened a file in its temporary directory would
    // change how later tests log.
    void TearDown() override {
        Log::SetFile("");
        Log::SetEcho(true);
        Log::Clear();
    }
};

TEST_F(LogTest, KeepsEntriesWithTheirLevels) {
    Log::Info("Signed in");
    Log::Warning("Title data is late");
    Log::Error("There is no car 7");

    ASSERT_EQ(Log::Entries().size(), 3u);
    EXPECT_EQ(Log::Entries()[0].Level, LogLevel::Info);
    EXPECT_EQ(Log::Entries()[1].Level, LogLevel::Warning);
    EXPECT_EQ(Log::Entries()[2].Level, LogLevel::Error);
    EXPECT_EQ(Log::Entries()[2].Message, "There is no car 7");

    EXPECT_TRUE(Log::Contains("no car"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no car"));
    EXPECT_FALSE(Log::Contains(LogLevel::Info, "no car"));
    EXPECT_FALSE(Log::Contains("missing text"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);

    Log::Clear();
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_FALSE(Log::Contains("Signed in"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(LogTest, DropsTheOldestPastTheCap) {
    Log::SetEcho(false);
    // Writes entries 0 to MaxEntries + 4, five more than fit, so entries 0 to 4 are dropped and
    // "entry 5" becomes the oldest.
    for (size_t i = 0; i < Log::MaxEntries + 5; ++i)
        Log::Info("entry " + std::to_string(i));

    ASSERT_EQ(Log::Entries().size(), Log::MaxEntries);
    EXPECT_EQ(Log::Entries().front().Message, "entry 5");
    EXPECT_EQ(Log::Entries().back().Message, "entry " + std::to_string(Log::MaxEntries + 4));
}

TEST_F(LogTest, EchoesToStderrWithTheLevel) {
    Log::SetEcho(true);
    ::testing::internal::CaptureStderr();
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] one\n[warning] two\n[error] three\n");

    Log::SetEcho(false);
    ::testing::internal::CaptureStderr();
    // Echo affects stderr alone: the entry is still kept in memory, as the last check shows.
    Log::Error("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "quiet"));
}

TEST_F(LogTest, AppendsToTheLogFileUntilItIsCleared) {
    Log::SetEcho(false);
    test::TempDir dir;
    const auto file = dir.Path() / "wallride.log";
    // The line already in the file shows that SetFile appends and does not truncate.
    dir.Write("wallride.log", "[info] earlier run\n");

    Log::SetFile(file.string());
    Log::Info("started");
    Log::Error("failed");
    Log::SetFile("");
    Log::Info("not in the file");

    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), "[info] earlier run\n[info] started\n[error] failed\n");
}

TEST_F(LogTest, UnwritableLogFileIsReported) {
    Log::SetEcho(false);
    Log::SetFile("/nonexistent-directory/wallride.log");
    // A file that cannot be opened does not throw; it leaves an error entry naming the path, and
    // logging in memory carries on.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "/nonexistent-directory/wallride.log"));
    Log::Info("still logged in memory");
    EXPECT_TRUE(Log::Contains("still logged in memory"));
}

} // namespace
} // namespace wr
