/*
 * Drives the mission tracker with small mission packs written as JSON and checks what each report
 * changes. A test makes a pack active in the profile and sends reports through
 * QuestsManager::Trigger. It then reads the result back from the active pack's counters, the
 * completion popup, the stored profile text or the rows of the mission list. Profile, tracker,
 * settings, language and clock scale are reached through static calls, so the order of steps
 * matters: the profile is loaded before its pack is set, and the pack is in place before the
 * report meant for it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/MissionPanels.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/car/RunFixture.h"
#include "game/missions/QuestsManager.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ContentData.h"
#include "game/profile/EditedProfile.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/QuestCompleteUI.h"
#include "game/ui/QuestsUI.h"

namespace wr {
namespace {

// Shipped pickup template id of coins x2.
constexpr int CoinsX2Pickup = 5;

// The player's car with a loaded profile and the shipped content, the mission tracker (RunFixture's, as
// the start-up scene makes it) and the mission-complete popup; the active pack is set by each test.
class QuestsManagerTest : public test::RunFixture {
protected:
    // The base set-up comes first because the next line already uses its car. The popup has to
    // exist before a test body runs, since Popup() dereferences its Instance without a check.
    void SetUp() override {
        RunFixture::SetUp();
        car->modelOnly = true; // the car stays where it is
        BuildPools();
        content::BuildMissionPopup();
        world.Frame(0);
    }

    // Makes the pack of these missions (JSON, the profile's form) active at `level`.
    static const QuestsLevel& SetPack(const char* quests, int level = 1) {
        // The arguments are joined into one JSON object and converted as a whole: "[]" with level
        // 2 becomes {"level": 2, "quests": []}. Malformed mission text throws here, before the
        // profile is touched.
        QuestsLevel pack =
            nlohmann::ordered_json::parse(std::string(R"({"level": )") + std::to_string(level) +
                                          R"(, "quests": )" + quests + "}")
                .get<QuestsLevel>();
        // The level is kept in two places, the profile's CompletedPacksOfQuests and the pack's own
        // level. Both get the same number, so that completing a pack set at level 3 is expected to
        // give 4.
        test::LoadEditedProfile([&](ProfileData& p) { p.CompletedPacksOfQuests = level; });
        ProfileManager::SetActiveQuests(&pack);
        // The reference comes from ProfileManager and not from the local pack, whose lifetime ends
        // with this call.
        return *ProfileManager::GetActiveQuests();
    }
    // Looks the pack up anew on each call, so it follows a change of pack. It needs an active
    // pack, as the pointer is not checked; an index past the last mission throws from at().
    static const QuestData& Mission(size_t i) { return ProfileManager::GetActiveQuests()->quests.at(i); }
    static QuestCompleteUI& Popup() { return *QuestCompleteUI::Instance->Get(); }
    static std::string PopupText() { return Popup().message->Content(); }
    // The profile text as last written to the settings, or an empty string if there is none.
    // Comparing it with the profile in memory shows whether a change has been saved.
    static std::string StoredProfile() { return Settings::GetString(ProfileManager::SettingsKey, ""); }
};

// Each case has a single mission starting at 0, so a report of 7 leaves 7 if it matched and 0 if
// it did not. The target of 100 is out of reach, so no case completes its pack and swaps the
// mission being checked.
TEST_F(QuestsManagerTest, AReportAdvancesTheMissionsItMatches) {
    enum class PowerUp { None, Magnet, Nitro, ScoreX2, CoinsX2, Shield };
    struct Case {
        const char* what;
        const char* mission; // one mission, the profile's form
        PowerUp active;
        QuestType type;
        // The id sent with the report. The missions in the table name no id, and a report with id
        // 5 is expected not to count for them.
        int id;
        const char* text;
        int counter; // after a report of 7
    };
    // The order matters at the end of the table: coins x2 stays on once taken, so a case that
    // needs it off must stand before those two. The "wings" case can follow them because it
    // expects 0 whatever is active.
    const Case cases[] = {
        {"same kind", R"({"type": "CollectCoins", "targetNumber": 100})", PowerUp::None,
         QuestType::CollectCoins, 0, "", 7},
        {"another kind", R"({"type": "CollectCoins", "targetNumber": 100})", PowerUp::None,
         QuestType::SpendCoins, 0, "", 0},
        {"another id", R"({"type": "CollectCoins", "targetNumber": 100})", PowerUp::None,
         QuestType::CollectCoins, 5, "", 0},
        {"no text asked: any text", R"({"type": "CollectBonuses", "targetNumber": 100})", PowerUp::None,
         QuestType::CollectBonuses, 0, "nitro", 7},
        {"the text asked", R"({"type": "CollectBonuses", "targetNumber": 100, "stringValue": "magnet"})",
         PowerUp::None, QuestType::CollectBonuses, 0, "magnet", 7},
        {"another text", R"({"type": "CollectBonuses", "targetNumber": 100, "stringValue": "magnet"})",
         PowerUp::None, QuestType::CollectBonuses, 0, "nitro", 0},
        {"text case matters",
         R"({"type": "PurchaseSingleUse", "targetNumber": 100, "stringValue": "Start_Nitro"})", PowerUp::None,
         QuestType::PurchaseSingleUse, 0, "start_nitro", 0},
        {"under nitro, nitro on", R"({"type": "CollectCoins", "targetNumber": 100, "under": "nitro"})",
         PowerUp::Nitro, QuestType::CollectCoins, 0, "", 7},
        {"under nitro, nitro off", R"({"type": "CollectCoins", "targetNumber": 100, "under": "nitro"})",
         PowerUp::None, QuestType::CollectCoins, 0, "", 0},
        {"under nitro, shield on", R"({"type": "CollectCoins", "targetNumber": 100, "under": "nitro"})",
         PowerUp::Shield, QuestType::CollectCoins, 0, "", 0},
        {"under shield, shield on", R"({"type": "DriveMeters", "targetNumber": 100, "under": "shield"})",
         PowerUp::Shield, QuestType::DriveMeters, 0, "", 7},
        {"under magnet, magnet on", R"({"type": "DriveMeters", "targetNumber": 100, "under": "magnet"})",
         PowerUp::Magnet, QuestType::DriveMeters, 0, "", 7},
        {"under score2x, score x2 on", R"({"type": "ReachScore", "targetNumber": 100, "under": "score2x"})",
         PowerUp::ScoreX2, QuestType::ReachScore, 0, "", 7},
        {"under score2x, coins x2 on", R"({"type": "ReachScore", "targetNumber": 100, "under": "score2x"})",
         PowerUp::CoinsX2, QuestType::ReachScore, 0, "", 0},
        {"under coins2x, coins x2 on", R"({"type": "CollectCoins", "targetNumber": 100, "under": "coins2x"})",
         PowerUp::CoinsX2, QuestType::CollectCoins, 0, "", 7},
        {"under an unknown power-up", R"({"type": "CollectCoins", "targetNumber": 100, "under": "wings"})",
         PowerUp::Nitro, QuestType::CollectCoins, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRun();
        // The power-ups of the case before end. The car stands still, so only the counter's timer runs;
        // coins x2 cannot be ended, and its cases come last.
        Frames(100, 0.2);
        // The 100 frames of 0.2 s give the score bonus 20 s to run out; nitro, shield and magnet
        // are ended by hand.
        TubeCarControllerAccess::nitroTimer(*car) = -5;
        TubeCarControllerAccess::shieldTimer(*car) = 0;
        collector->ActivateMagnet(0);
        // A power-up left over from the previous case could make an "under" mission count for the
        // wrong reason, so the test stops here. Coins x2 is left out of the check because it
        // cannot be ended.
        ASSERT_FALSE(car->IsNitro() || car->IsShield() || collector->IsMagnet() || counter->IsScoreBonus());
        // The pack is set after the run has started, so the start's own report and its reset of
        // single-run missions cannot touch the counter under test.
        SetPack((std::string("[") + c.mission + "]").c_str());
        switch (c.active) {
        case PowerUp::None:
            break;
        case PowerUp::Magnet:
            collector->ActivateMagnet(5);
            break;
        case PowerUp::Nitro:
            car->ActivateNitro();
            break;
        case PowerUp::ScoreX2:
            counter->Activate2XFactor();
            break;
        case PowerUp::CoinsX2:
            // Coins x2 is switched on by taking a real pickup placed at the collector, where the
            // other power-ups have a direct call.
            collector->Trigger(Take(PlaceBonus(CoinsX2Pickup, CollectorAt())));
            break;
        case PowerUp::Shield:
            car->ActivateShield();
            break;
        }
        QuestsManager::Trigger(c.type, 7, c.id, c.text);
        EXPECT_EQ(Mission(0).counter, c.counter);
        // Ends the run so that the next case can start its own.
        GameManager::OnFinishPlaying();
    }
}

TEST_F(QuestsManagerTest, ProgressIsClampedAndACompleteMissionNeverChangesAgain) {
    SetPack(R"([{"type": "CollectCoins", "targetNumber": 100, "counter": 95},
                {"type": "DriveMeters", "targetNumber": 500}])");
    // Taken after the pack is set and before the first report, so a difference later could only
    // come from a report that saved.
    const std::string stored = StoredProfile();
    // The completions are checked as a difference from this value, so the test does not rely on
    // the count starting at 0.
    const int completedBefore = QuestsManager::CompletedCount();

    // 95 + 20 would be 115; the counter stops at the target of 100, which is also what completes
    // the mission.
    QuestsManager::Trigger(QuestType::CollectCoins, 20, 0);
    EXPECT_EQ(Mission(0).counter, 100);
    EXPECT_TRUE(Mission(0).IsComplreted());
    EXPECT_EQ(QuestsManager::CompletedCount(), completedBefore + 1);
    EXPECT_TRUE(Popup().IsShowing());
    EXPECT_EQ(PopupText(), "Collect 100 coins");
    EXPECT_TRUE(Popup().icon->Object().ActiveSelf());
    EXPECT_FALSE(Popup().iconComplete->ActiveSelf());
    EXPECT_EQ(StoredProfile(), stored) << "a report is stored by the next save";

    // If a complete mission still took reports, this one would bring it down to 50 and open it
    // again.
    QuestsManager::Trigger(QuestType::CollectCoins, -50, 0);
    EXPECT_EQ(Mission(0).counter, 100) << "complete stays complete";
    QuestsManager::Trigger(QuestType::DriveMeters, -50, 0);
    EXPECT_EQ(Mission(1).counter, 0) << "never below 0";
    EXPECT_EQ(QuestsManager::CompletedCount(), completedBefore + 1);
    // The second mission is still open at 0 of 500, so the pack is not complete and the level
    // stays 1.
    EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), 1) << "one mission of two";
}

// The Death mission goes from 1 to 2 and completes first, then the score report closes the last
// open mission. That moves the level from 3 to 4.
TEST_F(QuestsManagerTest, CompletingThePackRaisesTheLevelAndMakesTheNextPackActive) {
    // Pack 4 of the shipped content holds a ReachScore mission: the report that completes pack 3 must
    // not count toward it.
    SetPack(
        R"([{"type": "ReachScore", "targetNumber": 10}, {"type": "Death", "targetNumber": 2, "counter": 1}])",
        3);
    QuestsManager::Trigger(QuestType::Death, 1, 0);
    EXPECT_EQ(PopupText(), "Crash 2 times") << "one mission of the pack";
    QuestsManager::Trigger(QuestType::ReachScore, 15, 0);

    EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), 4);
    EXPECT_EQ(ProfileManager::GetBaseScoreFactor(), 4) << "the mission level is the run's score factor";
    const QuestsLevel* pack = ProfileManager::GetActiveQuests();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->level, 4);
    ASSERT_EQ(pack->quests.size(), ContentData::Instance->GetQuestsForLevel(4)->quests.size());
    // Zero in each counter shows that neither the 15 reported nor the 5 above the old target was
    // carried into the new pack.
    for (const QuestData& quest : pack->quests)
        EXPECT_EQ(quest.counter, 0) << ToString(quest.type);
    EXPECT_EQ(PopupText(), "All missions of the pack complete!");
    EXPECT_FALSE(Popup().icon->Object().ActiveSelf());
    EXPECT_TRUE(Popup().iconComplete->ActiveSelf());
    // Unlike plain progress, which waits for the next save, a change of pack is already in the
    // stored text when Trigger returns.
    const auto stored = nlohmann::json::parse(StoredProfile());
    EXPECT_EQ(stored["CompletedPacksOfQuests"], 4) << "the new level and pack are saved";
    EXPECT_EQ(stored["ActiveQuests"]["level"], 4);

    // Past the last pack: no pack, and reports change nothing.
    const int last = ContentData::Instance->QuestsLevels.back().level;
    // Completing the last pack still raises the level, to last + 1, but no pack exists for it and
    // the active pack becomes null. The repeated report below must cope with that null and leave
    // the level alone.
    SetPack(R"([{"type": "Death", "targetNumber": 1}])", last);
    QuestsManager::Trigger(QuestType::Death, 1, 0);
    EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), last + 1);
    EXPECT_EQ(ProfileManager::GetActiveQuests(), nullptr);
    QuestsManager::Trigger(QuestType::Death, 1, 0);
    EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), last + 1);

    // A pack without missions never moves on.
    SetPack("[]", 2);
    // With no missions, a check that none is open would hold at once, so an empty pack needs its
    // own rule; the level must stay 2.
    QuestsManager::RecreateIfNeeded();
    EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), 2);
}

// The four missions cover the combinations that matter at a run start: single-run and open,
// single-run and complete, counted over runs, and the one that counts the runs themselves.
TEST_F(QuestsManagerTest, EveryRunStartCountsAGameAndResetsTheOpenSingleRunMissions) {
    SetPack(R"([{"type": "DriveMeters", "targetNumber": 500, "singleGame": true, "counter": 300},
                {"type": "ReachScore", "targetNumber": 500, "singleGame": true, "counter": 500},
                {"type": "CollectCoins", "targetNumber": 500, "counter": 300},
                {"type": "PlayGames", "targetNumber": 3}])");
    StartRun();
    EXPECT_EQ(Mission(0).counter, 0) << "open single-run mission";
    // A finished single-run mission keeps its 500; a reset would reopen it and force the player to
    // finish all such missions of a pack in the same run.
    EXPECT_EQ(Mission(1).counter, 500) << "complete single-run mission";
    EXPECT_EQ(Mission(2).counter, 300) << "counts over runs";
    EXPECT_EQ(Mission(3).counter, 1);
    QuestsManager::Trigger(QuestType::DriveMeters, 120, 0);
    GameManager::OnFinishPlaying();
    GameManager::OnOpenMenu();
    EXPECT_EQ(Mission(0).counter, 120) << "only a run start resets";
    EXPECT_EQ(Mission(3).counter, 1) << "the menu is no run";
}

// Two completions in one frame: the popup shows the later one and closes 2 s of real time after the
// first, even with the game clock stopped.
TEST_F(QuestsManagerTest, ThePopupClosesTwoSecondsOfRealTimeAfterItOpened) {
    // The third mission stays open on purpose. Without it the second completion would finish the
    // pack, and the popup would show the pack message instead of the mission text.
    SetPack(R"([{"type": "Death", "targetNumber": 1}, {"type": "FullCircle", "targetNumber": 1},
                {"type": "HighScore", "targetNumber": 1}])");
    Time::SetTimeScale(0);
    QuestsManager::Trigger(QuestType::Death, 1, 0);
    QuestsManager::Trigger(QuestType::FullCircle, 1, 0);
    EXPECT_EQ(PopupText(), "Turn full circles: 1");
    // 190 frames of 0.01 s reach 1.9 s, just before the limit, and the 20 after them reach 2.1 s,
    // just past it.
    Frames(190, 0.01);
    EXPECT_TRUE(Popup().IsShowing());
    Frames(20, 0.01);
    EXPECT_FALSE(Popup().IsShowing());
    // The time scale is static and would otherwise stay at 0 after this test. The checks above are
    // EXPECTs, so a failed one does not skip this line.
    Time::SetTimeScale(1);
}

// The mission texts and the rows' bodies, in both languages.
TEST_F(QuestsManagerTest, MissionTextsFillTheTemplatesInEitherLanguage) {
    struct Case {
        const char* mission;
        bool skipLine;
        const char* english;
        const char* russian;
    };
    // Progress follows the text after a space, or on a new line with skipLine set, and its colour
    // tag differs between open and complete missions. The "under" and "singleGame" fields add
    // their own phrases, and a stringValue is replaced by the item's display name.
    const Case cases[] = {
        {R"({"type": "CollectCoins", "targetNumber": 500, "counter": 120})", false,
         "Collect 500 coins <color=#FF7900>120/500</color>",
         "Соберите монеты: 500 <color=#FF7900>120/500</color>"},
        {R"({"type": "CollectCoins", "targetNumber": 500, "counter": 500})", true,
         "Collect 500 coins\n<color=#32AD47>500/500</color>",
         "Соберите монеты: 500\n<color=#32AD47>500/500</color>"},
        {R"({"type": "DriveMeters", "targetNumber": 1000, "under": "shield", "singleGame": true})", false,
         "Drive 1000 m with the shield on in one run <color=#FF7900>0/1000</color>",
         "Проедьте 1000 м с активным щитом за один заезд <color=#FF7900>0/1000</color>"},
        {R"({"type": "CollectBonuses", "targetNumber": 3})", false,
         "Pick up any bonus ×3 <color=#FF7900>0/3</color>",
         "Подберите любой бонус ×3 <color=#FF7900>0/3</color>"},
        {R"({"type": "PurchaseSingleUse", "targetNumber": 2, "stringValue": "score_multiplayer", "counter": 1})",
         false, "Buy Score x2 ×2 in the shop <color=#FF7900>1/2</color>",
         "Купите в магазине Очки x2 ×2 <color=#FF7900>1/2</color>"},
    };
    for (const bool russian : {false, true}) {
        ASSERT_TRUE(Localizator::Load(russian ? "Russian" : "English"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mission);
            const QuestData quest = nlohmann::ordered_json::parse(c.mission).get<QuestData>();
            // BodyText works from the mission alone, so no pack is made active here; only the
            // loaded language changes between the two passes.
            EXPECT_EQ(QuestsUI::BodyText(quest, c.skipLine), russian ? c.russian : c.english);
        }
    }
}

// The garage's list, opened from its button: the title with the level, one row per mission, the marker
// with no pack.
TEST_F(QuestsManagerTest, TheListShowsThePacksMissionsOrTheMaximumLevelMarker) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    QuestsUI& list = content::BuildGarageMissions(canvas);
    // An ASSERT, because the checks below index rows 0 to 2 directly.
    ASSERT_EQ(list.questsRows.size(), 3u);
    // Two missions for three rows, so that the last row has to be hidden.
    SetPack(R"([{"type": "CollectBonuses", "targetNumber": 2, "stringValue": "magnet"},
                {"type": "Death", "targetNumber": 4, "counter": 4}])",
            7);
    GameObject* open = GameObject::Find("MissionsButton");
    ASSERT_NE(open, nullptr);
    open->GetComponent<Button>()->Press();
    Frames(30, 0.02);
    ASSERT_TRUE(list.Object().ActiveInHierarchy());
    // A row is hidden as a whole through the parent of its body text, so the parent's own active
    // flag is read, not that of the text.
    auto rowShown = [&list](size_t i) {
        return list.questsRows[i].body->GetTransform().Parent()->Object().ActiveSelf();
    };
    EXPECT_EQ(list.titleField->Content(), "MISSIONS · LEVEL 7");
    EXPECT_TRUE(rowShown(0));
    EXPECT_TRUE(rowShown(1));
    EXPECT_FALSE(rowShown(2));
    // A mission that names a bonus shows that bonus's icon, while the Death mission below gets one
    // named after its type.
    EXPECT_EQ(list.questsRows[0].icon->Sprite, "Icons/Bonuses/magnet");
    EXPECT_EQ(list.questsRows[1].icon->Sprite, "Icons/Quests/Death");
    EXPECT_EQ(list.questsRows[1].body->Content(), "Crash 4 times <color=#32AD47>4/4</color>");
    EXPECT_FALSE(list.maxLevel->ActiveSelf());

    // A report outside a run redraws at once.
    QuestsManager::Trigger(QuestType::CollectBonuses, 1, 0, "magnet");
    EXPECT_EQ(list.questsRows[0].body->Content(), "Pick up Magnet ×2 <color=#FF7900>1/2</color>");

    // A language change redraws too.
    ASSERT_TRUE(Localizator::Load("Russian"));
    EXPECT_EQ(list.titleField->Content(), "ЗАДАНИЯ · УРОВЕНЬ 7");
    // Back to English, as the texts compared below are English.
    ASSERT_TRUE(Localizator::Load("English"));

    // Level 25 with no active pack stands for a player past the missions. The load comes before
    // the pack is cleared, and Refresh is called by hand so the list reads the new state.
    test::LoadEditedProfile([](ProfileData& p) { p.CompletedPacksOfQuests = 25; });
    ProfileManager::SetActiveQuests(nullptr);
    QuestsUI::Refresh();
    EXPECT_EQ(list.titleField->Content(), "MISSIONS · LEVEL 25");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(rowShown(i)) << i;
    EXPECT_TRUE(list.maxLevel->ActiveSelf());

    // A single-use mission whose item has no icon still shows its text.
    SetPack(R"([{"type": "UseSingleUseItems", "targetNumber": 1, "stringValue": "wings"}])");
    QuestsUI::Refresh();
    EXPECT_TRUE(rowShown(0));
    EXPECT_EQ(list.questsRows[0].body->Content(), "Use wings ×1 <color=#FF7900>0/1</color>");
    // Only the icon is switched off, not the row, and the text falls back to the raw item name
    // "wings".
    EXPECT_FALSE(list.questsRows[0].icon->Enabled());
}

} // namespace
} // namespace wr
