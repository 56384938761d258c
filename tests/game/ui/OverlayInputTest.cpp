/*
 * Checks that a screen open over the garage or a run keeps input to itself. One table, Overlays(),
 * describes each screen: how to open it, how to tell that it is open, its own keys and a control
 * beneath it. Two parameterized suites run over that table, each case in a fresh game:
 * EveryOverlay sends the keys that are not the screen's own and taps below it, comparing Below
 * snapshots, and EveryOwnKey presses one own key and waits for its effect. A new table entry is
 * picked up by both suites.
 */
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/flow/RunScreensFixture.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/AdvertCard.h"
#include "game/ui/BankUI.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/GarageUI.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/ShopUI.h"

namespace wr {
namespace {

// Every key of the controls table (F3 and F11 belong to the developer overlay and the window).
const std::vector<std::string> AllKeys = {"Return", "Space", "Left", "Right", "A", "D", "U", "1",
                                          "2",      "3",     "4",    "5",     "6", "S", "B", "C",
                                          "O",      "M",     "X",    "F",     "R", "G", "L", "Escape"};

// What a key must not change below an open screen: the game state, the whole profile (money, cars,
// levels, boosters, missions), the car on display, the quality, the frame-rate cap and the language.
struct Below {
    // The defaulted comparison covers every field, but a field added here says nothing until Now()
    // fills it as well.
    GameState State = GameState::Menu;
    std::string Profile;
    int DisplayedCar = 0;
    int Quality = 0;
    bool Fps60 = false;
    SystemLanguage Language = SystemLanguage::English;

    // Reads the live state into plain values, so a snapshot stays valid while the game goes on.
    // Without a profile the text is empty, and without a car manager the car is 0.
    static Below Now() {
        Below b;
        b.State = GameManager::GameState();
        b.Profile = ProfileManager::Data() ? ProfileManager::Data()->ToJson() : "";
        b.DisplayedCar = CarsMenuManager::Instance.Get() ? CarsMenuManager::Instance.Get()->ChosenCarId() : 0;
        b.Quality = QualityManager::QualityLevel();
        b.Fps60 = QualityManager::FPS60();
        b.Language = Localizator::language();
        return b;
    }
    bool operator==(const Below&) const = default;
};

// Declared ahead because Overlay's Open takes the fixture by reference while the fixture holds the
// list of overlays.
class OverlayInputTest;

// One screen over the game: how it is opened (through the players' keys where it has one), whether it
// is open, its own keys with what each does, and a control of the screen below it that a pointer must
// not reach while it is open.
struct Overlay {
    std::string Name;
    // True for a screen that opens over a run: OpenFresh() then starts the run before it calls
    // Open.
    bool InRun = false;
    std::function<void(OverlayInputTest&)> Open;
    std::function<bool()> IsOpen;
    // Done must be false when the screen has just opened, or the press would prove nothing;
    // EveryOwnKey asserts this first.
    struct OwnKey {
        std::string Key;
        std::function<bool()> Done; // true once the key has done its action
    };
    std::vector<OwnKey> Own;
    // Keys of the screen that do nothing in the state it opens in (the current quality level's key).
    std::set<std::string> Inert;
    // A function and not a pointer, since the button belongs to a game that does not exist yet
    // when the table is built.
    std::function<Button*()> Below;
};

class OverlayInputTest : public test::RunScreensFixture {
public:
    // A key pressed and released a frame apart, as the desktop front end delivers them.
    void Press(const std::string& key) {
        EventSystem::KeyDown(key);
        Frames(1, 1.0 / 60);
        EventSystem::KeyUp(key);
        Frames(1, 1.0 / 60);
    }
    // A key that no control may take: KeyDown refuses it.
    bool Refused(const std::string& key) {
        // KeyDown tells whether a control took the key. The release follows in either case, so
        // that no key stays held when the next one is tried.
        const bool taken = EventSystem::KeyDown(key);
        Frames(1, 1.0 / 60);
        EventSystem::KeyUp(key);
        Frames(1, 1.0 / 60);
        return !taken;
    }

    // Walks all objects of the current world; if several share the name the last one counts, and
    // with none the result is null.
    static PanelUI* PanelNamed(const std::string& name) {
        GameObject* object = nullptr;
        for (const auto& o : World::Current().Objects())
            if (o->Name() == name)
                object = o.get();
        return object ? object->GetComponent<PanelUI>() : nullptr;
    }
    static Button* GaragePlay() { return FindObjectOfType<GarageUI>()->playButton.Get(); }
    static Button* PauseControl() { return Pause().PauseButton.Get(); }

    // Built at the first call, which comes while the tests are being registered, before any game
    // runs. All later tests share the list.
    static const std::vector<Overlay>& Overlays() {
        static const std::vector<Overlay> list = makeOverlays();
        return list;
    }

    // A fresh game with the overlay open.
    void OpenFresh(const Overlay& overlay) {
        // Set before Open so that an overlay can override it, as the advert card does with its
        // longer length.
        Settings::SetInt(AdvLengthKey, 1000);
        if (overlay.InRun)
            StartRun();
        overlay.Open(*this);
        // Gives the opening time to finish before the caller checks IsOpen.
        Run(0.4);
    }

private:
    // Only stores functions and must not touch the game here, because no game is loaded when it
    // runs. Anything that needs one belongs inside the lambdas. They capture by value, as they
    // outlive this call.
    static std::vector<Overlay> makeOverlays() {
        // Finds the panel anew at each call: the list is shared by tests that each load their own
        // game, so a stored pointer would not outlast the first.
        auto panelOpen = [](std::string name) {
            return [name] {
                PanelUI* panel = PanelNamed(name);
                return panel && panel->IsShowing();
            };
        };
        // Turns "is open" into "has closed", the Done condition of the keys that only close their
        // screen.
        auto closes = [](std::function<bool()> open) { return [open] { return !open(); }; };
        std::vector<Overlay> list;

        auto shopOpen = [] { return ShopUI::IsShowing(); };
        list.push_back({"shop",
                        false,
                        [](OverlayInputTest& t) { t.Press("S"); },
                        shopOpen,
                        {{"Escape", closes(shopOpen)}},
                        {},
                        GaragePlay});

        auto bankOpen = [] { return BankUI::Instance->Get()->IsShowing(); };
        list.push_back({"bank",
                        false,
                        [](OverlayInputTest& t) { t.Press("B"); },
                        bankOpen,
                        {{"Escape", closes(bankOpen)}},
                        {},
                        GaragePlay});

        // The popup counts as open only while its chest is still shut, so a foreign key that
        // opened the chest would fail the IsOpen check. Escape is not among its own keys and
        // therefore must be refused.
        auto chestOpened = [] { return OpenChestUI::Instance->Get()->Opened(); };
        list.push_back({"chest popup",
                        false,
                        [](OverlayInputTest& t) {
                            ProfileManager::AddChests(1);
                            t.Press("C");
                        },
                        [] { return OpenChestUI::IsShowing() && !OpenChestUI::Instance->Get()->Opened(); },
                        {{"Return", chestOpened}, {"Space", chestOpened}},
                        {},
                        GaragePlay});

        auto noMoneyOpen = [] { return NoMoneyUI::Instance->Get()->IsShowing(); };
        list.push_back({"not-enough-money dialog",
                        false,
                        [](OverlayInputTest& t) {
                            t.Press("Right"); // car 2, 2500 coins
                            t.Press("Return");
                        },
                        noMoneyOpen,
                        {{"Escape", closes(noMoneyOpen)}},
                        {},
                        GaragePlay});

        auto upgradesOpen = panelOpen("UpgradesPanel");
        // In a fresh game one purchase brings an upgrade to level 1. The lambda keeps only the
        // pointer, so pass string literals, which live as long as the program.
        auto levelOf = [](const char* upgrade) {
            return [upgrade] { return ProfileManager::GetUpgradeInfo(upgrade).Level == 1; };
        };
        list.push_back({"upgrades panel",
                        false,
                        [](OverlayInputTest& t) {
                            // Enough coins for any of the six purchases; without them a number key
                            // could not raise its level.
                            ProfileManager::AddMoney(100000, MoneyType::Soft);
                            t.Press("U");
                        },
                        upgradesOpen,
                        {{"1", levelOf("magnet")},
                         {"2", levelOf("nitro")},
                         {"3", levelOf("shield")},
                         {"4", levelOf("score_multiplayer")},
                         {"5", levelOf("coins_multiplayer")},
                         {"6", levelOf("keys")},
                         {"Escape", closes(upgradesOpen)},
                         {"U", closes(upgradesOpen)}},
                        {},
                        GaragePlay});

        auto settingsOpen = panelOpen("SettingsPanel");
        // Key n selects level n - 1, so "1" gives 0 and "3" gives 2. "2" is the level already set:
        // its Done would be true before the press, so it is listed as inert.
        auto quality = [](int level) { return [level] { return QualityManager::QualityLevel() == level; }; };
        // Serves both arrows, as one step in either direction ends at Russian.
        auto russian = [] { return Localizator::language() == SystemLanguage::Russian; };
        list.push_back({"settings",
                        false,
                        [](OverlayInputTest& t) { t.Press("O"); },
                        settingsOpen,
                        {{"1", quality(0)},
                         {"3", quality(2)},
                         {"F", [] { return QualityManager::FPS60(); }},
                         {"Left", russian},
                         {"Right", russian},
                         {"Escape", closes(settingsOpen)},
                         {"O", closes(settingsOpen)}},
                        {"2"},
                        GaragePlay});

        auto leaderboardOpen = panelOpen("LeaderboardPanel");
        list.push_back({"leaderboard",
                        false,
                        [](OverlayInputTest& t) { t.Press("L"); },
                        leaderboardOpen,
                        {{"Escape", closes(leaderboardOpen)}},
                        {},
                        GaragePlay});

        auto missionsOpen = panelOpen("MissionsPanel");
        list.push_back({"missions",
                        false,
                        [](OverlayInputTest& t) { t.Press("M"); },
                        missionsOpen,
                        {{"Escape", closes(missionsOpen)}},
                        {},
                        GaragePlay});

        // The card may not exist until an advert has been asked for, hence the null check.
        auto cardPlaying = [] {
            const AdvertCard* card = FindObjectOfType<AdvertCard>();
            return card && card->IsPlaying();
        };
        list.push_back({"advert card",
                        false,
                        [cardPlaying](OverlayInputTest& t) {
                            // The card must not run out during the key checks: 23 foreign keys at
                            // two frames each take 46 frames, about 0.77 seconds. Were the advert
                            // to finish and pay its key, the profile would change and the
                            // snapshots would differ.
                            Settings::SetInt(AdvLengthKey, 60000);
                            AdvController::ShowRewardedAd([] { ProfileManager::AddKeys(1); }, "test");
                            t.RunUntil(cardPlaying, 3);
                        },
                        cardPlaying,
                        {{"Escape", closes(cardPlaying)}},
                        {},
                        GaragePlay});

        auto pauseOpen = [] { return PauseUI::IsShowing(); };
        list.push_back({"pause",
                        true,
                        [](OverlayInputTest& t) { t.Press("Escape"); },
                        pauseOpen,
                        {{"Return", closes(pauseOpen)},
                         {"Escape", closes(pauseOpen)},
                         {"R", [] { return !PauseUI::IsShowing() && Car() && Car()->modelOnly; }},
                         {"G", [] { return GameManager::GameState() == GameState::Menu; }}},
                        {},
                        PauseControl});

        auto offerOpen = [] { return SaveMeUI::IsShowing(); };
        list.push_back({"continue offer",
                        true,
                        [](OverlayInputTest& t) { t.Crash(); },
                        offerOpen,
                        {{"Return", [] { return ProfileManager::GetKeysNumber() == 4 && !Car()->Dead; }},
                         {"F", [] { return Offer().AdvFlag() && !Car()->Dead; }},
                         {"Escape", [] { return !SaveMeUI::IsShowing() && Car()->Dead; }}},
                        {},
                        PauseControl});

        auto finishOpen = [] { return Finish().IsShowing(); };
        list.push_back(
            {"finish screen",
             true,
             [](OverlayInputTest& t) {
                 // The finish screen comes only after the continue offer is declined: crash, let
                 // the offer appear, refuse it with Escape, then wait up to 5 seconds.
                 t.Crash();
                 t.Run(0.3);
                 t.Press("Escape");
                 t.RunUntil([] { return Finish().IsShowing(); }, 5);
             },
             finishOpen,
             // The doubling's advert is asked for (it counts once it has been shown).
             {{"X",
               [] { return AdvController::source.Get() == "finish_x2" || AdvController::ShownCount() > 0; }},
              {"Return", [] { return GameManager::GameState() != GameState::Finish; }},
              {"Space", [] { return GameManager::GameState() != GameState::Finish; }},
              {"Escape", [] { return GameManager::GameState() == GameState::Menu; }}},
             {},
             PauseControl});
        return list;
    }
};

// GoogleTest accepts only letters, digits and underscores in these names: "not-enough-money
// dialog" becomes "not_enough_money_dialog". Names must still differ after the change. The cast is
// needed because isalnum is undefined for negative char values.
std::string caseName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The parameter is an index into Overlays(), not the overlay itself.
class EveryOverlay : public OverlayInputTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryOverlay, TakesOnlyItsOwnKeysAndNoPointerReachesBelowIt) {
    const Overlay& overlay = Overlays()[GetParam()];
    OpenFresh(overlay);
    ASSERT_TRUE(overlay.IsOpen()) << "opened";

    // Inert keys are left out together with the own ones: the screen may take them, yet they have
    // no effect to check.
    std::set<std::string> own = overlay.Inert;
    for (const Overlay::OwnKey& key : overlay.Own)
        own.insert(key.Key);
    // Taken after the opening, which may itself change the profile, for example by adding a chest
    // or coins.
    const Below before = Below::Now();
    for (const std::string& key : AllKeys) {
        if (own.contains(key))
            continue;
        // EXPECT lets the loop go on, so one run names every key that got through. As the snapshot
        // is not renewed, a change made by one key is also reported for the keys after it.
        EXPECT_TRUE(Refused(key)) << key << " was taken";
        EXPECT_TRUE(Below::Now() == before) << key << " changed something below";
        EXPECT_TRUE(overlay.IsOpen()) << key << " closed it";
    }
    // A pointer over a control of the screen below does not reach it.
    Button* below = overlay.Below();
    ASSERT_NE(below, nullptr);
    // The centre of the covered button, the point where a tap would hit it if the overlay let it
    // through.
    const glm::vec2 at = below->GetComponent<RectTransform>()->ScreenRect().Center();
    EXPECT_NE(EventSystem::ButtonAt(at), below);
    // If one of the overlay's own controls lies at that point the tap is skipped, because it would
    // rightly do that control's action.
    if (EventSystem::ButtonAt(at) == nullptr) { // not one of the screen's own controls either
        EventSystem::PointerDown(0, at);
        EventSystem::PointerUp(0, at);
        Frames(2, 1.0 / 60);
        EXPECT_TRUE(Below::Now() == before) << "a tap below changed something";
        EXPECT_TRUE(overlay.IsOpen()) << "a tap below closed it";
    }
}

// The end of Range is exclusive: the 12 overlays give the indices 0 to 11.
INSTANTIATE_TEST_SUITE_P(Screens, EveryOverlay,
                         ::testing::Range<size_t>(0, OverlayInputTest::Overlays().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return caseName(OverlayInputTest::Overlays()[info.param].Name);
                         });

// An overlay and one of its own keys.
struct OwnKeyCase {
    // Indices into Overlays() and into that overlay's Own list; {2, 1} is Space on the chest
    // popup.
    size_t Overlay = 0;
    size_t Key = 0;
};

// One case for each own key of each overlay, 34 with the present table, so that every key is tried
// in a game of its own and cannot profit from an earlier press.
std::vector<OwnKeyCase> ownKeyCases() {
    std::vector<OwnKeyCase> cases;
    for (size_t i = 0; i < OverlayInputTest::Overlays().size(); ++i)
        for (size_t k = 0; k < OverlayInputTest::Overlays()[i].Own.size(); ++k)
            cases.push_back({i, k});
    return cases;
}

class EveryOwnKey : public OverlayInputTest, public ::testing::WithParamInterface<OwnKeyCase> {};

TEST_P(EveryOwnKey, DoesItsActionOnTheOpenScreen) {
    const Overlay& overlay = Overlays()[GetParam().Overlay];
    const Overlay::OwnKey& key = overlay.Own[GetParam().Key];
    OpenFresh(overlay);
    ASSERT_TRUE(overlay.IsOpen()) << "opened";
    // Guards against a condition that already holds, which would let the test pass without the key
    // doing anything.
    ASSERT_FALSE(key.Done()) << "done before the key";
    Press(key.Key);
    // Closing panels and changes of game state may need more than the two frames of Press().
    Run(0.3);
    EXPECT_TRUE(key.Done());
}

// Cases are named after overlay and key, such as "chest_popup_Space", so an overlay must not list
// the same key twice.
INSTANTIATE_TEST_SUITE_P(Screens, EveryOwnKey, ::testing::ValuesIn(ownKeyCases()),
                         [](const ::testing::TestParamInfo<OwnKeyCase>& info) {
                             const Overlay& overlay = OverlayInputTest::Overlays()[info.param.Overlay];
                             return caseName(overlay.Name + "_" + overlay.Own[info.param.Key].Key);
                         });

} // namespace
} // namespace wr
