/*
 * Drives the title data service, the player events and the activation reports frame by frame, and
 * checks requests, parsed values and log entries. The fixture installs a fake backend in
 * GameBackend::Instance before a test body runs. A test first sets the sign-in state or a failure
 * on the fake, then creates the component or sends an event, and then runs frames so that the
 * answer can arrive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/online/AnalyticsController.h"
#include "game/online/AppEventsManager.h"
#include "game/online/TitleDataService.h"
#include "platform/AppEvents.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

class TitleAndEventsTest : public ::testing::Test {
protected:
    World world;
    std::shared_ptr<FakeGameBackend> fake = std::make_shared<FakeGameBackend>();

    TitleAndEventsTest() { GameBackend::Instance = fake; }
    // At the default step, 20 frames make one second of game time.
    void Frames(int count, double dt = 0.05) {
        for (int i = 0; i < count; ++i)
            world.Frame(dt);
    }
};

// The table has three outcomes: a readable number is taken (3), a MainData without a usable number
// gives the default (10), and an answer without MainData leaves the earlier value alone (7).
TEST_F(TitleAndEventsTest, TitleDataIsReadOnceSignedIn) {
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Data;
        int Expected;
        // Null when the case expects no particular message; Level is then not looked at.
        const char* Logged;
        LogLevel Level;
    };
    const Case cases[] = {
        {"a value",
         {{"MainData", R"({"GarageAdvEachNLoads": 3, "Other": "x"})"}},
         3,
         nullptr,
         LogLevel::Info},
        {"an empty object", {{"MainData", "{}"}}, 10, nullptr, LogLevel::Info},
        {"invalid JSON", {{"MainData", "{not json"}}, 10, "Error while parsing Title data", LogLevel::Error},
        {"a wrong type",
         {{"MainData", R"({"GarageAdvEachNLoads": "3"})"}},
         10,
         "Error while parsing Title data",
         LogLevel::Error},
        {"no MainData", {{"Other", "{}"}}, 7, "No MainData", LogLevel::Info},
        {"a number beyond the field",
         {{"MainData", R"({"GarageAdvEachNLoads": 1e300})"}},
         10,
         "Error while parsing Title data",
         LogLevel::Error},
        {"a number beyond a double",
         {{"MainData", R"({"GarageAdvEachNLoads": 1e999})"}},
         10,
         "Error while parsing Title data",
         LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has its own world and backend, so the service starts polling anew and the
        // request counts begin at zero.
        World fresh;
        auto backend = std::make_shared<FakeGameBackend>();
        GameBackend::Instance = backend;
        backend->TitleData = c.Data;
        // 7 differs from both the default 10 and the sent 3, so the result tells an untouched
        // value from a reset one.
        TitleDataService::Data->GarageAdvEachNLoads = 7; // a value from before the answer
        GameObject::Create("Services").AddComponent<TitleDataService>();
        for (int i = 0; i < 20; ++i)
            fresh.Frame(0.05);
        EXPECT_EQ(backend->CountOf(BackendOperation::GetTitleData), 0u) << "not signed in: it only polls";
        backend->SignedIn = true;
        for (int i = 0; i < 20; ++i)
            fresh.Frame(0.05);
        // One request in a second of frames: after sign-in the polling ends.
        EXPECT_EQ(backend->CountOf(BackendOperation::GetTitleData), 1u);
        EXPECT_EQ(TitleDataService::Data->GarageAdvEachNLoads, c.Expected);
        if (c.Logged) {
            EXPECT_TRUE(Log::Contains(c.Level, c.Logged));
        }
    }
}

TEST_F(TitleAndEventsTest, ATitleDataFailureKeepsTheDefaults) {
    fake->SignedIn = true;
    // Set before the component exists, so that its first and only request meets the failure.
    fake->Fail(BackendOperation::GetTitleData, "status 503");
    GameObject::Create("Services").AddComponent<TitleDataService>();
    Frames(10);
    EXPECT_TRUE(Log::Contains("Got error getting titleData:"));
    EXPECT_TRUE(Log::Contains("status 503"));
    EXPECT_EQ(TitleDataService::Data->GarageAdvEachNLoads, 10);
    EXPECT_EQ(fake->CountOf(BackendOperation::GetTitleData), 1u);
}

TEST_F(TitleAndEventsTest, EventsGoOutOnlyWhileSignedIn) {
    // An event sent before sign-in is dropped, not queued: after sign-in, only the two later
    // events are found among the calls.
    AnalyticsController::SendPlayerEvent("finish", {{"Score", 5}});
    Frames(2);
    EXPECT_TRUE(fake->Calls().empty());
    EXPECT_TRUE(Log::Entries().empty()) << "an event before sign-in leaves no trace";
    EXPECT_TRUE(AnalyticsController::SentEvents().empty());

    fake->SignedIn = true;
    AnalyticsController::SendPlayerEvent("finish", {{"Score", 5}, {"Meters", 12}, {"Coins", 1}});
    AnalyticsController::SendPlayerEvent("open_chest");
    Frames(2);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, R"(send event finish: {"Score":5,"Meters":12,"Coins":1})"));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "send event open_chest"));
    // The exact count works because the log was still empty when these two events were sent.
    EXPECT_EQ(Log::Count(LogLevel::Info), 4u); // two sends, two "Success"
    const auto calls = fake->CallsOf(BackendOperation::WritePlayerEvent);
    // Must stop the test on a mismatch, since the calls are indexed below.
    ASSERT_EQ(calls.size(), 2u);
    // The members keep the order in which they were passed; sorted by name, Coins would come
    // first.
    EXPECT_EQ(calls[0].Body.dump(), R"({"Score":5,"Meters":12,"Coins":1})");
    // An event without parameters has a null body, not an empty object.
    EXPECT_TRUE(calls[1].Body.is_null());

    fake->Fail(BackendOperation::WritePlayerEvent, "too many writes; try again later (status 429)");
    AnalyticsController::SendPlayerEvent("no_adv", {{"Window", "chest_x2"}});
    Frames(2);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "too many writes; try again later (status 429)"));
    EXPECT_EQ(fake->CountOf(BackendOperation::WritePlayerEvent), 3u); // no retry

    // A text that is not valid UTF-8 is logged with a replacement character.
    AnalyticsController::SendPlayerEvent("no_adv", {{"Window", "chest\xff"}});
    // No frame runs in between, so the line is logged during the send itself. The byte FF cannot
    // occur in UTF-8; EF BF BD encodes U+FFFD, which takes its place.
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "send event no_adv: {\"Window\":\"chest\xef\xbf\xbd\"}"));
    EXPECT_EQ(fake->CountOf(BackendOperation::WritePlayerEvent), 4u);
}

TEST_F(TitleAndEventsTest, EveryActivationIsReported) {
    auto appEvents = std::make_shared<LocalAppEvents>();
    AppEvents::Instance = appEvents;
    GameObject::Create("Services").AddComponent<AppEventsManager>();
    // Creating the component does not initialize anything yet; that takes the first frames, which
    // also report activation 1.
    EXPECT_FALSE(appEvents->IsInitialized());
    Frames(2);
    EXPECT_TRUE(appEvents->IsInitialized());
    EXPECT_EQ(appEvents->Activations(), 1);
    world.SetApplicationPaused(true);
    // Going into pause is not an activation; only the return from it raises the count to 2.
    EXPECT_EQ(appEvents->Activations(), 1);
    world.SetApplicationPaused(false);
    EXPECT_EQ(appEvents->Activations(), 2);
}

} // namespace
} // namespace wr
