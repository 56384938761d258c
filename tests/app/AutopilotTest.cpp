#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "game/car/TubeCarController.h"
#include "game/flow/GameManager.h"

namespace wr {
namespace {

TEST(AutopilotTest, BootsPressesPlayAndDrivesForTheGivenSeconds) {
    AutopilotOptions options;
    options.Seconds = 30;
    options.Seed = 5;
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
    EXPECT_FALSE(pilot.Car()->modelOnly);

    pilot.Drive(options.Seconds);
    AutopilotReport report = pilot.Report();
    EXPECT_TRUE(report.Ok);
    EXPECT_NEAR(report.DrivingSeconds, 30.0, 1e-5);
    EXPECT_GT(report.SimulatedSeconds, report.DrivingSeconds) << "boot and the start sequence come first";
    EXPECT_FLOAT_EQ(report.SpeedThreshold, 26.0f) << "a step every 5 s of driving";
    EXPECT_GT(report.Distance, 500.0f);
    EXPECT_GT(report.SegmentsRecycled, 0);
    EXPECT_EQ(report.TubesCounter - report.SegmentsRecycled, 6) << "the ring's own fills";

    auto json = nlohmann::json::parse(report.ToJson());
    for (const char* key :
         {"simulatedSeconds", "distance", "speedThreshold", "segmentsRecycled", "tubesCounter"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["speedThreshold"], 26.0);
}

TEST(AutopilotTest, TheSameSeedDrivesTheSameRun) {
    auto run = [](uint64_t seed) {
        AutopilotOptions options;
        options.Seconds = 20;
        options.Seed = seed;
        return RunAutopilot(options);
    };
    const AutopilotReport a = run(3), b = run(3);
    EXPECT_EQ(a.ToJson(), b.ToJson());
}

TEST(AutopilotTest, ASettingsStoreThatCannotOpenIsReported) {
    AutopilotOptions options;
    options.DataDir = "/proc/wallride-cannot-be-here";
    const AutopilotReport report = RunAutopilot(options);
    EXPECT_FALSE(report.Ok);
    EXPECT_NE(report.Error.find("settings store"), std::string::npos);
    EXPECT_NE(report.ToJson().find("\"ok\":false"), std::string::npos);
}

} // namespace
} // namespace wr
