#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "content/GameScene.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/StoreTools.h"
#include "engine/TempDir.h"
#include "game/car/BotsManager.h"
#include "game/car/TubeCarController.h"
#include "game/flow/SaveMeUI.h"
#include "game/online/TitleDataService.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/track/PoolsManager.h"
#include "game/ui/OpenChestUI.h"
#include "platform/Advertising.h"
#include "support/LoopbackServer.h"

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

    EXPECT_GT(report.Meters, 300);
    EXPECT_EQ(report.Score, report.Meters) << "a first profile's score factor is 1";
    EXPECT_FALSE(report.Crashed);
    // The boot's own waits (two scene activations 0.1 s after their loads are ready, the 0.25 s fade-in),
    // and what it waits for (sign-in, the pools) within a second more.
    EXPECT_GT(report.BootSeconds, 0.45);
    EXPECT_LT(report.BootSeconds, 1.45);

    auto json = nlohmann::json::parse(report.ToJson());
    for (const char* key :
         {"simulatedSeconds", "distance", "speedThreshold", "segmentsRecycled", "tubesCounter", "score",
          "meters", "coins", "crashed", "crashTime", "powerUps", "saveErrors", "bootSeconds"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["speedThreshold"], 26.0);
    EXPECT_EQ(json["crashed"], false);
    EXPECT_TRUE(json["crashTime"].is_null());
    for (const char* type : {"Magnet", "Nitro", "ScoreX2", "Shield", "CoinsX2", "Chest"})
        EXPECT_TRUE(json["powerUps"].contains(type)) << type;
}

// A wall across the whole tube 40 units ahead of the car: no lane gets past it.
void BlockTheTubeAhead(const Autopilot& pilot) {
    GameObject& wall = GameObject::Create("wall");
    wall.SetTag("Obstacle");
    wall.SetLayer(Layers::NameToLayer("Obstacles"));
    // 40 units ahead, or just behind the run's bot when it drives ahead: a bot knocks away what it meets.
    const float carZ = pilot.Car()->GetTransform().Position().z;
    float z = carZ + 40.0f;
    if (const BotsManager* bots = FindObjectOfType<BotsManager>())
        for (const Ref<TubeCarController>& bot : bots->Bots())
            if (const TubeCarController* b = bot.Get(); b && b->GetTransform().Position().z > carZ)
                z = std::min(z, std::max(carZ + 4.0f, b->GetTransform().Position().z - 3.0f));
    wall.GetTransform().SetPosition({0.0f, 0.0f, z});
    wall.AddComponent<BoxCollider>(glm::vec3(12.0f, 12.0f, 1.0f)).IsTrigger = true;
}

TEST(AutopilotTest, TheRunEndsAtTheFirstUnprotectedHitUnlessTheCarIsKeptShielded) {
    for (bool shielded : {false, true}) {
        SCOPED_TRACE(shielded ? "shielded" : "unprotected");
        AutopilotOptions options;
        options.Seed = 4;
        options.Protected = shielded;
        Autopilot pilot(options);
        ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
        const int money = ProfileManager::GetMoney(MoneyType::Soft);
        pilot.Drive(3); // past the 2 s of protection that every run starts with
        BlockTheTubeAhead(pilot);
        pilot.Drive(20);
        const AutopilotReport report = pilot.Report();
        EXPECT_EQ(report.Crashed, !shielded);
        EXPECT_EQ(pilot.Finished(), !shielded);
        if (shielded) {
            EXPECT_NEAR(report.DrivingSeconds, 23.0, 1e-5);
            continue;
        }
        EXPECT_GT(report.CrashTime, 3.0);
        EXPECT_LT(report.CrashTime, 6.0);
        EXPECT_NEAR(report.DrivingSeconds, report.CrashTime, 1e-9) << "driving stops with the run";
        EXPECT_TRUE(pilot.Car()->Dead);
        EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft) - money, report.Coins)
            << "the finish credits the coins";
        auto json = nlohmann::json::parse(report.ToJson());
        EXPECT_EQ(json["crashed"], true);
        EXPECT_NEAR(json["crashTime"].get<double>(), report.CrashTime, 1e-3);
    }
}

// The run's bot comes 10 s after play was pressed; the summary counts it and the obstacles it ran into,
// run by run.
TEST(AutopilotTest, TheSummaryCountsTheRunsBotAndWhatItRanInto) {
    AutopilotOptions options;
    options.Seed = 4;
    options.Protected = true;
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
    pilot.Drive(4);
    EXPECT_EQ(pilot.Report().Bots, 0) << "not yet";
    pilot.Drive(56);
    const AutopilotReport report = pilot.Report();
    EXPECT_EQ(report.Bots, 1);
    EXPECT_GE(report.BotCrashes, 0);
    EXPECT_EQ(report.BotCrashes, BotsManager::Made->ObstacleHits);
    const auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["bots"], 1);
    EXPECT_EQ(json["botCrashes"], report.BotCrashes);

    ASSERT_TRUE(pilot.PlayAgain()) << pilot.Error();
    pilot.Drive(2);
    EXPECT_EQ(pilot.Report().Bots, 0) << "the next run counts its own";
    EXPECT_EQ(pilot.Report().BotCrashes, 0);
}

// At each crash into a wall across the tube the autopilot answers the offer as told; the run ends on the
// finish screen, which pays the coins (twice with the doubling advert), and play again starts the next
// run with its own counts.
TEST(AutopilotTest, TheAutopilotAnswersTheOfferAndPlaysTheNextRunFromTheFinishScreen) {
    struct Case {
        const char* what;
        ContinueChoice choice;
        bool doubleReward;
        int keys, free, keysSpent, adverts;
    };
    const Case cases[] = {
        {"never", ContinueChoice::Never, false, 0, 0, 0, 0},
        {"keys, doubled", ContinueChoice::Keys, true, 1, 0, 1, 1},
        {"free, doubled", ContinueChoice::Free, true, 0, 1, 0, 2},
        {"any", ContinueChoice::Any, false, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutopilotOptions options;
        options.Seed = 4;
        options.Continue = c.choice;
        options.DoubleReward = c.doubleReward;
        Autopilot pilot(options);
        ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
        ASSERT_GE(ProfileManager::GetKeysNumber(), 1) << "a first profile holds a key";
        pilot.Drive(3);
        for (int crash = 0; crash < 4 && !pilot.Finished(); ++crash) {
            BlockTheTubeAhead(pilot);
            pilot.Drive(10);
        }
        ASSERT_TRUE(pilot.Finished());
        pilot.SettleFinish();
        const AutopilotReport report = pilot.Report();
        EXPECT_TRUE(report.Ok) << report.Error;
        EXPECT_EQ(report.Run, 1);
        EXPECT_EQ(report.Ending, "finish");
        EXPECT_TRUE(report.Crashed);
        EXPECT_EQ(report.ContinuesKeys, c.keys);
        EXPECT_EQ(report.ContinuesFree, c.free);
        EXPECT_EQ(report.KeysSpent, c.keysSpent);
        EXPECT_EQ(report.CoinsCredited, report.Coins * (c.doubleReward ? 2 : 1));
        EXPECT_EQ(report.AdvertsShown, c.adverts);
        const auto json = nlohmann::json::parse(report.ToJson());
        EXPECT_EQ(json["ending"], "finish");
        EXPECT_EQ(json["continues"], (nlohmann::json{{"keys", c.keys}, {"free", c.free}}));
        EXPECT_EQ(json["keysSpent"], c.keysSpent);
        EXPECT_EQ(json["coinsCredited"], report.CoinsCredited);
        EXPECT_EQ(json["advertsShown"], c.adverts);

        ASSERT_TRUE(pilot.PlayAgain()) << pilot.Error();
        pilot.Drive(1);
        const AutopilotReport next = pilot.Report();
        EXPECT_EQ(next.Run, 2);
        EXPECT_EQ(next.Ending, "time");
        EXPECT_NEAR(next.DrivingSeconds, 1.0, 1e-5);
        EXPECT_FALSE(next.Crashed);
        EXPECT_EQ(next.ContinuesKeys + next.ContinuesFree + next.KeysSpent + next.AdvertsShown, 0);
        EXPECT_EQ(next.CoinsCredited, 0);
    }
}

// A run whose time runs out just as the car crashes leaves the continue offer open over the run: the next
// run, or the garage, is reached by turning the offer down first, as a player would (it covers the pause
// control).
TEST(AutopilotTest, AnOfferOpenAtTheEndOfARunIsTurnedDownBeforeTheNextStep) {
    for (const bool toGarage : {false, true}) {
        SCOPED_TRACE(toGarage ? "to the garage" : "play again");
        AutopilotOptions options;
        options.Seed = 4;
        Autopilot pilot(options);
        ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
        pilot.Drive(3);
        BlockTheTubeAhead(pilot);
        for (int step = 0; step < 500 && !SaveMeUI::IsShowing(); ++step)
            pilot.Drive(0.02);
        ASSERT_TRUE(SaveMeUI::IsShowing()) << "the car crashed and the offer opened";
        ASSERT_FALSE(pilot.Finished());
        if (toGarage) {
            ASSERT_TRUE(pilot.GoToGarage()) << pilot.Error();
            EXPECT_EQ(GameManager::GameState(), GameState::Menu);
        } else {
            ASSERT_TRUE(pilot.PlayAgain()) << pilot.Error();
            pilot.Drive(1);
            EXPECT_EQ(pilot.Report().Run, 2);
            EXPECT_FALSE(pilot.Report().Crashed);
        }
    }
}

// advertsShown counts the adverts that were shown: the owed free-continue advert and the doubling in the
// run, the interstitial due at play again in the next run; none that failed to show.
TEST(AutopilotTest, AdvertsShownCountsInterstitialsAndNotFailedAdverts) {
    struct Case {
        const char* outcome;
        int firstRun, nextRun;
    };
    for (const Case& c : {Case{"finished", 2, 1}, Case{"skipped", 2, 1}, Case{"failed", 0, 0}}) {
        SCOPED_TRACE(c.outcome);
        AutopilotOptions options;
        options.Seed = 4;
        options.Continue = ContinueChoice::Free;
        options.DoubleReward = true;
        Autopilot pilot(options);
        ASSERT_TRUE(pilot.Boot()) << pilot.Error();
        Settings::SetString(AdvOutcomeKey, c.outcome);
        TitleDataService::Data->GarageAdvEachNLoads = 1; // an interstitial at every menu return but the first
        ASSERT_TRUE(pilot.Start()) << pilot.Error();
        pilot.Drive(3);
        for (int crash = 0; crash < 4 && !pilot.Finished(); ++crash) {
            BlockTheTubeAhead(pilot);
            pilot.Drive(10);
        }
        ASSERT_TRUE(pilot.Finished());
        pilot.SettleFinish();
        const AutopilotReport first = pilot.Report();
        EXPECT_EQ(first.ContinuesFree, 1);
        EXPECT_EQ(first.AdvertsShown, c.firstRun);
        // Two seconds on the finish screen: the next advert has loaded when play again is pressed.
        for (int frame = 0; frame < 120; ++frame)
            World::Current().Tick(1.0 / 60.0);
        ASSERT_TRUE(pilot.PlayAgain()) << pilot.Error();
        pilot.Drive(1);
        EXPECT_EQ(pilot.Report().AdvertsShown, c.nextRun);
        EXPECT_EQ(nlohmann::json::parse(pilot.Report().ToJson())["advertsShown"], c.nextRun);
    }
}

// Chests held when the next run is due are opened and taken in the garage first, as a player does: the
// restart waits for them.
TEST(AutopilotTest, ChestsHeldAreOpenedBeforeTheNextRun) {
    AutopilotOptions options;
    options.Seed = 4;
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
    pilot.Drive(1);
    ProfileManager::AddChests(3);
    ASSERT_TRUE(pilot.PlayAgain()) << pilot.Error();
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 0);
    EXPECT_EQ(pilot.Report().Run, 2);
}

// Runs whose driving time runs out start again through the pause screen's restart: one report each.
TEST(AutopilotTest, RunsInARowReportOneLineEach) {
    AutopilotOptions options;
    options.Seconds = 4;
    options.Runs = 3;
    options.Seed = 2;
    const std::vector<AutopilotReport> reports = RunAutopilot(options);
    ASSERT_EQ(reports.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(reports[i].Ok) << reports[i].Error;
        EXPECT_EQ(reports[i].Run, i + 1);
        EXPECT_EQ(reports[i].Ending, "time");
        EXPECT_NEAR(reports[i].DrivingSeconds, 4.0, 1e-5);
        EXPECT_EQ(nlohmann::json::parse(reports[i].ToJson())["run"], i + 1);
    }
    EXPECT_GT(reports[2].SimulatedSeconds, reports[1].SimulatedSeconds);
}

// With spending, every run ends in the garage, where the autopilot buys what it can before the next run;
// the line carries the purchases and the money held after them.
TEST(AutopilotTest, SpendingRunsShopInTheGarageBetweenRuns) {
    AutopilotOptions options;
    options.Seconds = 1200; // long enough to crash and be paid at the finish
    options.Runs = 2;
    options.Seed = 1;
    options.Spend = true;
    const std::vector<AutopilotReport> reports = RunAutopilot(options);
    ASSERT_EQ(reports.size(), 2u);
    const AutopilotReport& first = reports[0];
    ASSERT_TRUE(first.Ok) << first.Error;
    ASSERT_EQ(first.Ending, "finish");
    ASSERT_FALSE(first.Purchases.empty()) << "coins were earned: the first level of an upgrade is bought";
    int spent = 0;
    for (const Purchase& p : first.Purchases)
        spent += p.Cost.Type == MoneyType::Soft ? p.Cost.Count : 0;
    // The start's 100 coins, earned, spent; the chests opened may have given more.
    EXPECT_GE(first.MoneyHeld.Coins, 100 + first.CoinsCredited - spent);
    const nlohmann::json line = nlohmann::json::parse(first.ToJson());
    EXPECT_EQ(line["purchases"][0]["item"], "upgrade");
    EXPECT_EQ(line["purchases"][0]["level"], 1);
    EXPECT_EQ(line["purchases"][0]["price"]["type"], "Soft");
    EXPECT_EQ(line["money"]["coins"], first.MoneyHeld.Coins);
    EXPECT_EQ(first.MoneyHeld.Chests, 0) << "the chests collected were opened in the garage";
    EXPECT_EQ(line["chestsOpened"], first.ChestsOpened);
    EXPECT_TRUE(reports[1].Ok) << reports[1].Error;
    EXPECT_EQ(reports[1].Run, 2) << "the next run started from the garage";
    EXPECT_FALSE(nlohmann::json::parse(RunAutopilot(AutopilotOptions{})[0].ToJson()).contains("purchases"));
}

// A spending autopilot uses the boosters it holds as the run starts: each as often as a run takes it.
TEST(AutopilotTest, SpendingRunsStartWithTheBoostersHeld) {
    AutopilotOptions options;
    options.Spend = true;
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    ProfileManager::AddSingleUse("start_nitro", 2);
    ProfileManager::AddSingleUse("score_multiplayer", 5);
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    pilot.Drive(1.0);
    const AutopilotReport report = pilot.Report();
    EXPECT_EQ(report.BoostersUsed,
              (std::map<std::string, int>{{"score_multiplayer", 3}, {"start_nitro", 1}}));
    EXPECT_EQ(ProfileManager::GetSingleUse("start_nitro"), 1);
    EXPECT_EQ(ProfileManager::GetSingleUse("score_multiplayer"), 2);
    ASSERT_NE(pilot.Car(), nullptr);
    EXPECT_TRUE(pilot.Car()->IsNitro());
    EXPECT_EQ(nlohmann::json::parse(report.ToJson())["boostersUsed"]["start_nitro"], 1);
}

TEST(AutopilotTest, TheSameSeedDrivesTheSameRun) {
    auto run = [](uint64_t seed) {
        AutopilotOptions options;
        options.Seconds = 20;
        options.Seed = seed;
        return RunAutopilot(options).back();
    };
    AutopilotReport a = run(3), b = run(3);
    // Each run's fresh data folder signs a new player up.
    EXPECT_TRUE(a.SignedIn);
    EXPECT_NE(a.BackendPlayerId, b.BackendPlayerId);
    a.BackendPlayerId = b.BackendPlayerId = "";
    EXPECT_EQ(a.ToJson(), b.ToJson());
}

TEST(AutopilotTest, ASettingsStoreThatCannotOpenIsReported) {
    AutopilotOptions options;
    options.DataDir = "/proc/wallride-cannot-be-here";
    const AutopilotReport report = RunAutopilot(options).back();
    EXPECT_FALSE(report.Ok);
    EXPECT_NE(report.Error.find("settings store"), std::string::npos);
    EXPECT_NE(report.ToJson().find("\"ok\":false"), std::string::npos);
    EXPECT_EQ(report.ExitStatus(), 1);
}

// A store whose writes all fail (as on a full disk or a read-only file): the run's saves are counted,
// and the run is not reported as a success.
TEST(AutopilotTest, FailedSavesMakeTheRunFail) {
    test::TempDir dir;
    ASSERT_NE(SettingsStore::Open(dir.Path()), nullptr);
    test::ExecSql(
        dir.Path() / SettingsStore::FileName,
        "CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    AutopilotOptions options;
    options.DataDir = dir.Path().string();
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
    pilot.Drive(3);
    BlockTheTubeAhead(pilot);
    pilot.Drive(20);
    ASSERT_TRUE(pilot.Finished()) << "the finish saves the run's coins";
    const AutopilotReport report = pilot.Report();
    EXPECT_GT(report.SaveErrors, 0);
    EXPECT_FALSE(report.Ok);
    EXPECT_EQ(report.ExitStatus(), 1);
    const auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["ok"], false);
    EXPECT_EQ(json["saveErrors"], report.SaveErrors);
    EXPECT_NE(json["error"].get<std::string>().find("not saved"), std::string::npos);
}

// A server whose write allowance is spent from the start refuses every upload with 429: the summary
// counts them, and the run itself still played.
TEST(AutopilotTest, UploadsTheBackendRefusesAreCounted) {
    server::ServiceSettings settings;
    settings.WritesPerSecond = 0;
    settings.WriteBurst = 0;
    settings.Clock = [] { return int64_t{1'800'000'000}; };
    test::LoopbackServer server(settings);
    test::TempDir dir;
    AutopilotOptions options;
    options.DataDir = dir.Path().string();
    options.Backend = server.Url();
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
    pilot.Drive(3);
    BlockTheTubeAhead(pilot);
    pilot.Drive(20);
    ASSERT_TRUE(pilot.Finished());
    pilot.SettleUploads();
    const AutopilotReport report = pilot.Report();
    EXPECT_TRUE(report.SignedIn);
    EXPECT_EQ(report.Uploads, 0);
    EXPECT_GE(report.UploadsFailed, 1);
    EXPECT_TRUE(report.Ok) << "the run's progress is on the device";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Error while saving player data: "));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "429"));
    const auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["uploads"], 0);
    EXPECT_EQ(json["uploadsFailed"], report.UploadsFailed);
}

// Writes the profile into the settings store of the folder, as a game run before this one left it.
bool StoreProfile(const test::TempDir& dir, const ProfileData& profile) {
    auto store = SettingsStore::Open(dir.Path());
    if (!store)
        return false;
    store->SetString(ProfileManager::SettingsKey, profile.ToJson());
    return true;
}

// A stored profile whose chosen car is not owned (or that owns no car) plays: the load makes the start
// car chosen and owned, with one warning, and the garage offers play on it.
TEST(AutopilotTest, AStoredChosenCarThatIsNotOwnedIsRepairedAndTheRunPlays) {
    struct Case {
        const char* Name;
        int32_t Chosen;
        std::vector<int32_t> Owned;
        std::vector<int32_t> OwnedAfter;
        const char* Warning;
    };
    const Case cases[] = {
        {"chosen car not owned", 2, {1}, {1}, "ChosenCarId: car 2 is not owned; set to the start car 1"},
        {"chosen car not owned, start car not owned",
         3,
         {2},
         {2, 1},
         "ChosenCarId: car 3 is not owned; set to the start car 1, added to PurchasedCars"},
        {"no owned car",
         2,
         {},
         {1},
         "ChosenCarId: car 2 is not owned (PurchasedCars is empty); set to the start car 1, added to "
         "PurchasedCars"},
        {"unknown chosen car",
         99,
         {99},
         {99, 1},
         "ChosenCarId: car 99 is not in the car catalogue; the start car 1 drives (the stored id is kept) "
         "and is added to PurchasedCars"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        ProfileData stored = ProfileData::CreateDefault(1);
        stored.ChosenCarId = c.Chosen;
        stored.PurchasedCars = c.Owned;
        ASSERT_TRUE(StoreProfile(dir, stored));
        AutopilotOptions options;
        options.DataDir = dir.Path().string();
        options.Seconds = 3;
        Autopilot pilot(options);
        ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
        EXPECT_EQ(ProfileManager::GetCurrentCarId(), 1);
        EXPECT_TRUE(ProfileManager::IsCarPurchased(ProfileManager::Data()->ChosenCarId));
        EXPECT_EQ(ProfileManager::Data()->PurchasedCars, c.OwnedAfter);
        size_t carWarnings = 0;
        for (const LogEntry& entry : Log::Entries())
            if (entry.Level == LogLevel::Warning &&
                entry.Message.rfind("ProfileData ChosenCarId: ", 0) == 0) {
                ++carWarnings;
                EXPECT_EQ(entry.Message, std::string("ProfileData ") + c.Warning);
            }
        EXPECT_EQ(carWarnings, 1u);
        pilot.Drive(options.Seconds);
        const AutopilotReport report = pilot.Report();
        EXPECT_TRUE(report.Ok) << report.Error;
        EXPECT_GT(report.Meters, 0);
    }
}

// Chests in the stored profile open their popup over the garage at program start: the garage takes
// input there (the popup's open control), and the run starts once the chests are taken.
TEST(AutopilotTest, ChestsHeldAtProgramStartOpenThePopupAndTheRunPlays) {
    test::TempDir dir;
    ProfileData stored = ProfileData::CreateDefault(1);
    stored.ChestsNumber = 2;
    ASSERT_TRUE(StoreProfile(dir, stored));
    AutopilotOptions options;
    options.DataDir = dir.Path().string();
    options.Seconds = 3;
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    EXPECT_TRUE(OpenChestUI::IsShowing());
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    pilot.Drive(options.Seconds);
    EXPECT_TRUE(pilot.Report().Ok) << pilot.Report().Error;
}

// Another game holds the data folder: nothing runs, and the exit status is 2.
TEST(AutopilotTest, ALockedDataFolderStopsTheRun) {
    test::TempDir dir;
    test::StoreHolder other(dir.Path());
    ASSERT_TRUE(other.Opened());
    AutopilotOptions options;
    options.DataDir = dir.Path().string();
    const AutopilotReport report = RunAutopilot(options).back();
    EXPECT_FALSE(report.Ok);
    EXPECT_TRUE(report.DataFolderLocked);
    EXPECT_EQ(report.ExitStatus(), 2);
    EXPECT_NE(report.Error.find(dir.Path().string()), std::string::npos);
    EXPECT_EQ(report.Frames, 0);
}

// The shipped resources copied to a temporary folder, which is the resource root while this lives.
class ResourceCopy {
public:
    ResourceCopy() : previous(Resources::Root()) {
        std::filesystem::copy(previous, dir.Path(), std::filesystem::copy_options::recursive);
        Resources::SetRoot(dir.Path());
    }
    ~ResourceCopy() { Resources::SetRoot(previous); }
    ResourceCopy(const ResourceCopy&) = delete;
    ResourceCopy& operator=(const ResourceCopy&) = delete;
    const std::filesystem::path& Path() const { return dir.Path(); }

private:
    test::TempDir dir;
    std::filesystem::path previous;
};

// Broken or missing content stops the start before the game scene, with one error naming the file
// and the member; nothing is played with a stand-in.
TEST(AutopilotTest, BrokenContentStopsTheStartWithOneError) {
    struct Case {
        const char* File;
        const char* Text; // null: the file is removed
        const char* Error;
    };
    const Case cases[] = {
        {"Data/Tubes", nullptr, "Data/Tubes: the file "},
        {"Data/Tubes",
         "{\"Tubes\": [{\"id\": 1, \"DifficultyLevel\": 0, \"Bonuses\": [], \"Obstacles\": "
         "[{\"id\": 77, \"zPosition\": 50, \"zRotation\": 0}]}]}",
         "Data/Tubes: Tubes[0].Obstacles[0].id: obstacle 77 is not among the Obstacles of Data/GameData"},
        {"Data/ContentData",
         "{\"QuestsIcons\": [], \"QuestsLevels\": [], \"ChestItems\": [], \"UpgradesInfo\": []}",
         "Data/ContentData: UpgradesInfo: has no table for the upgrade \"magnet\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        ResourceCopy resources;
        const std::filesystem::path file = resources.Path() / (std::string(c.File) + ".json");
        if (c.Text)
            std::ofstream(file, std::ios::trunc) << c.Text;
        else
            std::filesystem::remove(file);
        Autopilot pilot(AutopilotOptions{});
        EXPECT_FALSE(pilot.Boot());
        EXPECT_EQ(pilot.Error().rfind(c.Error, 0), 0u) << pilot.Error();
        EXPECT_NE(World::Current().Scenes().ActiveScene(), content::GameSceneName);
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, std::string("The game cannot start: ") + c.Error));
        const AutopilotReport report = pilot.Report();
        EXPECT_FALSE(report.Ok);
        EXPECT_NE(report.ToJson().find("\"ok\":false"), std::string::npos);
    }
}

// Hostile bytes in a content file (deep nesting, an invalid UTF-8 byte, a number beyond a double) stop the
// start the same way, with status 1, and the summary that quotes the file's bytes is valid UTF-8 JSON.
TEST(AutopilotTest, HostileContentStopsTheStartAndTheSummaryStaysJson) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* File;
        std::string Text;
        const char* Error;
    };
    const Case cases[] = {
        {"Data/GameData", "{\"StartCarId\": \"\xff\"}", "Data/GameData: is not valid JSON: "},
        {"Data/CarsData", "{\"CarsOrder\": [1e999]}", "Data/CarsData: is not valid JSON: "},
        {"Data/Tubes", "{\"x\":" + deep + ",\"b\":1}", "Data/Tubes: is not valid JSON: "},
        {"Data/UiLayout", deep + "{}", "Data/UiLayout: not valid JSON: "},
        {"Materials/Garage/platform", "{\"Name\": \"\xff\"}", "Materials/Garage/platform: not valid JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        ResourceCopy resources;
        std::ofstream(resources.Path() / (std::string(c.File) + ".json"), std::ios::trunc | std::ios::binary)
            << c.Text;
        Autopilot pilot(AutopilotOptions{});
        EXPECT_FALSE(pilot.Boot());
        EXPECT_EQ(pilot.Error().rfind(c.Error, 0), 0u) << pilot.Error();
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
        const AutopilotReport report = pilot.Report();
        EXPECT_EQ(report.ExitStatus(), 1);
        nlohmann::json summary;
        ASSERT_NO_THROW(summary = nlohmann::json::parse(report.ToJson()));
        EXPECT_EQ(summary["ok"], false);
        EXPECT_EQ(summary["error"].get<std::string>().rfind(c.Error, 0), 0u);
    }
}

// A broken pilot tuning stops the autopilot before the game scene, for either pilot, with one error naming
// the file and the member; no stand-in numbers steer the car.
TEST(AutopilotTest, ABrokenPilotTuningStopsTheStartNamingTheMember) {
    struct Case {
        PilotKind Pilot;
        const char* Member;   // "Section.Member"; null: the file is removed
        nlohmann::json Value; // null: the member is removed
        const char* Error;
    };
    const Case cases[] = {
        {PilotKind::LookAhead, nullptr, nullptr, "Data/Autopilot: the file Data/Autopilot.json is missing"},
        {PilotKind::LookAhead, "LookAhead.Lanes", nullptr, "Data/Autopilot: LookAhead.Lanes: is missing"},
        {PilotKind::LookAhead, "LookAhead.Lanes", 7.5,
         "Data/Autopilot: LookAhead.Lanes: 7.5 is not a whole number"},
        {PilotKind::LookAhead, "LookAhead.LaneReach", 36, "Data/Autopilot: LookAhead.LaneReach: must be"},
        {PilotKind::LookAhead, "LookAhead.LongestRange", 20,
         "Data/Autopilot: LookAhead.LongestRange: must not"},
        {PilotKind::LookAhead, "LookAhead.SlowestTurn", 0, "Data/Autopilot: LookAhead.SlowestTurn: must lie"},
        {PilotKind::Planner, "Planner.Margins", nlohmann::json::array(),
         "Data/Autopilot: Planner.Margins: must hold at least one margin"},
        {PilotKind::Planner,
         "Planner.Margins",
         {0, 3},
         "Data/Autopilot: Planner.Margins: must be at least 0 each, widest first"},
        {PilotKind::Planner, "Planner.HorizonSeconds", "long", "Data/Autopilot: Planner.HorizonSeconds: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Member ? c.Member : "no file");
        ResourceCopy resources;
        const std::filesystem::path file = resources.Path() / "Data/Autopilot.json";
        if (c.Member) {
            nlohmann::json tuning = nlohmann::json::parse(std::ifstream(file));
            const std::string member = c.Member;
            nlohmann::json& section = tuning.at(member.substr(0, member.find('.')));
            if (c.Value.is_null())
                section.erase(member.substr(member.find('.') + 1));
            else
                section[member.substr(member.find('.') + 1)] = c.Value;
            std::ofstream(file, std::ios::trunc) << tuning.dump();
        } else {
            std::filesystem::remove(file);
        }
        AutopilotOptions options;
        options.Pilot = c.Pilot;
        Autopilot pilot(options);
        EXPECT_FALSE(pilot.Boot());
        EXPECT_EQ(pilot.Error().rfind(c.Error, 0), 0u) << pilot.Error();
        EXPECT_NE(World::Current().Scenes().ActiveScene(), content::GameSceneName);
        // A missing file is reported by the resource loader as well.
        EXPECT_EQ(Log::Count(LogLevel::Error), c.Member ? 1u : 2u);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, std::string("Broken data asset ") + c.Error));
        const AutopilotReport report = pilot.Report();
        EXPECT_FALSE(report.Ok);
        EXPECT_EQ(report.ExitStatus(), 1);
        EXPECT_NE(report.ToJson().find(std::string("\"error\":\"") + c.Error), std::string::npos);
    }
}

TEST(AutopilotTest, TheSummaryCountsThePlacedCopiesAndThePoolMisses) {
    AutopilotOptions options;
    options.Seconds = 20;
    options.Seed = 2;
    options.Protected = true; // the emptied pools' copies stand around the car
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot() && pilot.Start()) << pilot.Error();
    pilot.Drive(options.Seconds);
    const AutopilotReport driven = pilot.Report();
    EXPECT_GT(driven.ObstaclesPlaced, 0);
    EXPECT_GT(driven.BonusesPlaced, driven.ObstaclesPlaced);
    // Empty every obstacle pool (these activations count as placed too): the next fill's obstacles are
    // all misses.
    std::vector<GameObject*> taken;
    for (int id = 1; id <= 8; ++id)
        while (PoolsManager::FreeObstacles(id) > 0)
            taken.push_back(
                PoolsManager::Activate(ObstacleData{id, 0, 0, 0, 0}, pilot.Car()->GetTransform()));
    const AutopilotReport before = pilot.Report();
    pilot.Drive(10);
    const AutopilotReport report = pilot.Report();
    EXPECT_EQ(before.PoolMisses, 0);
    EXPECT_GT(report.PoolMisses, 0);
    size_t lines = 0;
    for (const LogEntry& entry : Log::Entries())
        lines += entry.Message.rfind("Not enogh ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(report.PoolMisses, static_cast<int64_t>(lines));
    auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["obstaclesPlaced"], report.ObstaclesPlaced);
    EXPECT_EQ(json["bonusesPlaced"], report.BonusesPlaced);
    EXPECT_EQ(json["poolMisses"], report.PoolMisses);
}

// Runs in a row work through the first pack (three runs, 100 coins, 1000 m), and the mission level,
// the runs' score factor, rises with it.
TEST(AutopilotTest, RunsInARowCompleteMissionsAndRaiseTheMissionLevel) {
    AutopilotOptions options;
    options.Seconds = 60;
    options.Runs = 3;
    options.Seed = 1;
    const std::vector<AutopilotReport> reports = RunAutopilot(options);
    ASSERT_EQ(reports.size(), 3u);
    ASSERT_TRUE(reports[0].Ok) << reports[0].Error;
    EXPECT_EQ(reports[0].MissionLevel, 1);
    ASSERT_EQ(reports[0].Missions.size(), 3u);
    EXPECT_EQ(reports[0].Missions[0].Type, "PlayGames");
    EXPECT_EQ(reports[0].Missions[0].Counter, 1);
    EXPECT_EQ(reports[0].Missions[0].TargetNumber, 3);
    int completed = 0;
    for (const AutopilotReport& report : reports)
        completed += report.MissionsCompleted;
    EXPECT_EQ(completed, 3) << "the whole first pack";
    EXPECT_EQ(reports[2].MissionLevel, 2);
    ASSERT_FALSE(reports[2].Missions.empty());
    EXPECT_EQ(reports[2].Missions[0].TargetNumber,
              nlohmann::json::parse(reports[2].ToJson())["missions"][0]["targetNumber"]);
    const auto json = nlohmann::json::parse(reports[2].ToJson());
    EXPECT_EQ(json["missionLevel"], 2);
    EXPECT_EQ(json["missionsCompleted"], reports[2].MissionsCompleted);
    EXPECT_EQ(json["missions"][0].size(), 3u) << "type, counter, targetNumber";
}

} // namespace
} // namespace wr
