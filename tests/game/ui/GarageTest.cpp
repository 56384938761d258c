/*
 * Drives the garage of the loaded game scene through key presses, taps and direct calls, and
 * checks the car on display, the profile and the screens together. The fixture's helpers look
 * controls up by object name and read the state back from the live scene. CarsMenuManager puts a
 * car on display, ProfileManager holds what is owned and held, and a return to the menu through
 * ResetGameScene ties the two together again. Many steps run the world for a short time before
 * checking, because panels and replaced objects need frames to settle.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "app/Shopper.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/TapControl.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/CarsData.h"
#include "game/profile/GameData.h"
#include "game/profile/Localizator.h"
#include "game/state/GameManager.h"
#include "game/ui/CarSpawner.h"
#include "game/ui/CarUpgradesUI.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/GarageUI.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/ShopUI.h"
#include "game/ui/UpgradesItemUI.h"

namespace wr {
namespace {

// The garage of the game scene: the carousel, the go and locked states and buying the car on display,
// on the shipped catalogue (car 1 owned at the start; car 2 costs 2500 coins, car 3 30 of its details,
// car 4 25 keys).
class GarageTest : public test::GameFixture {
protected:
    void SetUp() override { LoadGame(); }

    static CarsMenuManager& Manager() { return *CarsMenuManager::Instance.Get(); }
    // Finds inactive objects too, which is what lets Shown report false for a hidden control.
    // Objects being destroyed are passed over, so a replaced car or panel is not picked up by its
    // name.
    static GameObject& Named(const std::string& name) {
        for (const auto& o : World::Current().Objects())
            if (o->Name() == name && !o->IsDestroying())
                return *o;
        ADD_FAILURE() << "no " << name;
        // The failure above does not stop the test, so a fresh object is returned to keep the
        // reference valid.
        return GameObject::Create(name);
    }
    // The garage's play button (the finish screen has one of that name too).
    static Button& PlayButton() { return *FindObjectOfType<GarageUI>()->playButton.Get(); }
    static bool Shown(const std::string& name) { return Named(name).ActiveInHierarchy(); }
    // Cars already marked for destruction are not counted, so the result is the number that will
    // remain.
    static int CarsUnderTheSpawner() {
        int cars = 0;
        for (Transform* child : Named("CarSpawner").GetTransform().Children())
            cars += child->Object().IsDestroying() ? 0 : 1;
        return cars;
    }
    // Gives 0 when there is no car or it has no data, a value that matches none of the ids the
    // tests expect.
    static int DisplayedCarId() {
        const TubeCarController* car = Car();
        return car && car->GetCarData() ? car->GetCarData()->id : 0;
    }
    // KeyDown must report that something took the key, so a press that reaches no control fails
    // here and not at a later check.
    static void PressKey(const char* key) {
        EXPECT_TRUE(EventSystem::KeyDown(key)) << key;
        EventSystem::KeyUp(key);
    }
    // The not-enough-money dialog is open, naming the currency of the message key.
    static bool NoMoneyShownFor(const char* messageKey) {
        // The dialog is missing until the scene provides one, so the pointer is tested before use.
        const NoMoneyUI* dialog = NoMoneyUI::Instance->Get();
        return dialog && dialog->IsShowing() &&
               dialog->message.Get()->Content() == Localizator::Get(messageKey);
    }
    static bool NoMoneyShown() {
        const NoMoneyUI* dialog = NoMoneyUI::Instance->Get();
        return dialog && dialog->IsShowing();
    }
    static void CloseNoMoney() { NoMoneyUI::Instance->Get()->instaHide(); }
    // The state the garage shows for a car: go (owned) or locked.
    void ExpectState(bool go) {
        // The play button stays visible in both states; being interactable is what sets an owned
        // car apart from a locked one. The two panels are exact opposites.
        EXPECT_TRUE(PlayButton().Object().ActiveInHierarchy());
        EXPECT_EQ(PlayButton().IsInteractable(), go);
        EXPECT_EQ(Shown("CarGoPanel"), go);
        EXPECT_EQ(Shown("CarLockedPanel"), !go);
    }
};

TEST_F(GarageTest, BrowsingShowsEachNeighbourAndOnlyAnOwnedCarBecomesTheCurrentCar) {
    std::vector<int> announced;
    // Subscribed after the scene has loaded, so the car first put on display is not in the list.
    EventToken token = CarsMenuManager::OnUpdateCar.Subscribe([&](int id) { announced.push_back(id); });
    struct Step {
        const char* key; // the arrow pressed
        int shown;       // the car on display after it
        int current;     // the profile's current car
    };
    // Right to a locked car, back to the owned one, then left past the first car to the last.
    for (Step step : {Step{"Right", 2, 1}, Step{"Left", 1, 1}, Step{"Left", 8, 1}, Step{"Right", 1, 1}}) {
        SCOPED_TRACE(std::string(step.key) + " to car " + std::to_string(step.shown));
        PressKey(step.key);
        // A few frames let the replaced car go and the new one take its place.
        Run(0.05);
        EXPECT_EQ(Manager().ChosenCarId(), step.shown);
        EXPECT_EQ(DisplayedCarId(), step.shown);
        // Cars 2 and 8 are locked, so showing them leaves the profile on car 1.
        EXPECT_EQ(ProfileManager::GetCurrentCarId(), step.current);
        EXPECT_EQ(CarsUnderTheSpawner(), 1) << "the previous car is gone";
        ASSERT_NE(Car(), nullptr);
        EXPECT_TRUE(Car()->modelOnly);
        // Car 1 is the one car owned during these steps.
        ExpectState(step.shown == 1);
        EXPECT_EQ(announced.back(), step.shown);
    }
    // Checking the last entry at each step would miss a double announcement; four steps with four
    // entries rule it out.
    EXPECT_EQ(announced.size(), 4u);

    // An owned car browsed onto becomes current at once, so the next run drives it.
    ProfileManager::AddCar(2);
    // The last step ended on car 1, so one move to the right lands on car 2, which is now owned.
    CarsMenuManager::Right();
    EXPECT_EQ(ProfileManager::GetCurrentCarId(), 2);
    GameManager::ResetGameScene();
    Run(0.02);
    EXPECT_EQ(DisplayedCarId(), 2) << "the Menu entry shows the current car again";
}

TEST_F(GarageTest, TheTurntableTurnsAndThePlayTurnsItBackTheShorterWay) {
    CarsMenuManager& manager = Manager();
    Run(1.0);
    // The tolerance of one degree leaves room for the short time the turntable has already turned
    // while the scene loaded.
    EXPECT_NEAR(manager.Yaw(), 45.0f, 1.0f) << "45 degrees a second";

    struct Case {
        float yaw;
        float end; // where the turn stops: 0 or 360, the same pose
        // Both 179 and 181 degrees lie 179 degrees from facing forward, hence the same time: 179 /
        // 0.716 is 250 degrees a second.
        double seconds;
    };
    for (Case c : {Case{179, 0, 0.716}, Case{181, 360, 0.716}, Case{0, 0, 0}}) {
        SCOPED_TRACE("from " + std::to_string(c.yaw));
        // The previous case left the turntable stopped, and the menu entry starts it again. The
        // yaw is set after that, with no frame in between, so the turn begins from exactly this
        // angle.
        GameManager::ResetGameScene();
        manager.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        RoutineHandle turn = manager.StartRoutine(CarsMenuManager::RotateTo0());
        EXPECT_FALSE(manager.IsActive()) << "the turntable stops";
        const double took = RunUntil([&] { return !turn.IsRunning(); }, 2.0);
        EXPECT_NEAR(took, c.seconds, 0.02);
        // The turn may end at 0 or at 360, and a tiny error could read as 359.99. Adding 1 before
        // the remainder moves all of these close to 1, so one comparison covers them: 0 gives 1,
        // 360 gives 361 and then 1.
        EXPECT_NEAR(std::fmod(manager.Yaw() + 1.0f, 360.0f), 1.0f, 0.01f) << "faces forward";
        const float before = manager.Yaw();
        Run(0.5);
        EXPECT_EQ(manager.Yaw(), before) << "stays still";
    }
}

TEST_F(GarageTest, OpenPartsThePlatformAndTheNextMenuEntryClosesIt) {
    CarsMenuManager& manager = Manager();
    GameObject& left = *manager.platformLeft.Get();
    GameObject& right = *manager.platformRight.Get();
    // Turning back first stops the turntable and brings it to face forward. The world positions
    // below depend on that, since the halves move along the platform's own axis.
    manager.StartRoutine(CarsMenuManager::RotateTo0());
    RoutineHandle open = manager.StartRoutine(CarsMenuManager::Open());
    const double took = RunUntil([&] { return !open.IsRunning(); }, 1.0);
    EXPECT_NEAR(took, 0.26, 0.015);
    // World positions show that the halves really parted, one unit to each side.
    EXPECT_FLOAT_EQ(left.GetTransform().Position().x, 1.0f);
    EXPECT_FLOAT_EQ(right.GetTransform().Position().x, -1.0f);

    GameManager::ResetGameScene();
    // No frame has run since the reset, so the platform must close at once and not by an
    // animation.
    EXPECT_EQ(left.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(right.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(manager.IsActive());
}

TEST_F(GarageTest, TheGarageCameraSnapsToTheMainViewOnEveryMenuEntry) {
    Camera& camera = *Camera::Main();
    // Both points are read before the run starts, as the fixed reference for the view after it.
    const glm::vec3 anchor = Manager().mainCameraPosition.Get()->GetTransform().Position();
    const glm::vec3 target = Manager().mainCameraViewTarget.Get()->GetTransform().Position();
    Menu().onClick_play();
    Run(3.0);
    // Makes sure the camera has really left the garage view; otherwise the snap below would prove
    // nothing.
    EXPECT_GT(glm::distance(camera.GetTransform().Position(), anchor), 1.0f) << "following the car";
    GameManager::ResetGameScene();
    // One very short step: a camera that eased back over time would still be far from the anchor.
    Run(0.01);
    EXPECT_LT(glm::distance(camera.GetTransform().Position(), anchor), 1e-4f) << "no visible transition";
    const glm::vec3 looking = glm::normalize(target - anchor);
    // A dot product above 0.9999 means the two directions are less than about 0.8 degrees apart.
    EXPECT_GT(glm::dot(camera.GetTransform().Forward(), looking), 0.9999f);
}

TEST_F(GarageTest, EachPriceTypeBuysTheCarOnDisplayOrOpensTheNoMoneyDialog) {
    struct Case {
        int car;
        const char* button;
        std::function<void()> grant; // exactly the price
        std::function<int()> held;   // what the price is paid in
        int price;
        const char* message; // the dialog's for the currency
        QuestType mission;   // reported for the payment
        bool reported;
    };
    // The grants top up what the profile starts with. For car 2 the starting 100 coins and 2400
    // more make 2500, and for car 4 the 20 keys complete a price of 25. The details row names
    // SpendCoins as the report that must not appear.
    const std::vector<Case> cases = {
        {2, "PurchaseSoftButton", [] { ProfileManager::AddMoney(2400, MoneyType::Soft); },
         [] { return ProfileManager::GetMoney(MoneyType::Soft); }, 2500, "not_enough_coins",
         QuestType::SpendCoins, true},
        {3, "PurchaseDetailsButton", [] { ProfileManager::AddDetails(30, 3); },
         [] { return ProfileManager::GetDetails(3); }, 30, "not_enough_details", QuestType::SpendCoins,
         false},
        {4, "PurchaseKeysButton", [] { ProfileManager::AddKeys(20); },
         [] { return ProfileManager::GetKeysNumber(); }, 25, "not_enough_keys", QuestType::UseKeys, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.car));
        // Puts the car on display directly, without stepping through the carousel.
        CarsMenuManager::SpawnCar(c.car);
        Run(0.02);
        ExpectState(false);
        for (const char* other : {"PurchaseSoftButton", "PurchaseDetailsButton", "PurchaseKeysButton"})
            EXPECT_EQ(Shown(other), std::string(other) == c.button) << other;

        // Not enough: the dialog opens for the car's price and nothing changes.
        const int before = c.held();
        const size_t reports = QuestsManager::Reports().size();
        test::TapControl(c.button);
        EXPECT_TRUE(NoMoneyShownFor(c.message));
        // The dialog is closed before the next tap, which would otherwise land while it is open.
        CloseNoMoney();
        EXPECT_EQ(c.held(), before);
        EXPECT_FALSE(ProfileManager::IsCarPurchased(c.car));
        EXPECT_EQ(QuestsManager::Reports().size(), reports);
        ExpectState(false);

        // Enough: bought, made current, the garage goes to the go state.
        c.grant();
        test::TapControl(c.button);
        EXPECT_FALSE(NoMoneyShown());
        // The grant made the amount exactly the price, so any remainder means the wrong sum was
        // taken.
        EXPECT_EQ(c.held(), 0);
        EXPECT_TRUE(ProfileManager::IsCarPurchased(c.car));
        EXPECT_EQ(ProfileManager::GetCurrentCarId(), c.car);
        EXPECT_EQ(DisplayedCarId(), c.car);
        EXPECT_EQ(CarsUnderTheSpawner(), 1);
        ExpectState(true);
        EXPECT_FALSE(Shown(c.button));
        // The size is compared first, so back() is not called on an empty list and an older report
        // cannot pass for this payment. The report must carry both the mission type and the full
        // price.
        const bool reported = QuestsManager::Reports().size() > reports &&
                              QuestsManager::Reports().back().Type == c.mission &&
                              QuestsManager::Reports().back().Count == c.price;
        EXPECT_EQ(reported, c.reported);
    }
}

TEST_F(GarageTest, EnterBuysALockedCarAndPlaysAnOwnedOne) {
    // With the starting 100 coins this makes 2500, exactly the price of car 2.
    ProfileManager::AddMoney(2400, MoneyType::Soft);
    PressKey("Right");
    ASSERT_EQ(Manager().ChosenCarId(), 2);
    PressKey("Return");
    EXPECT_TRUE(ProfileManager::IsCarPurchased(2));
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "buying does not start the run";
    // The same key now starts the run, because the car on display is owned.
    PressKey("Return");
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
}

TEST_F(GarageTest, ThePriceTextsFollowTheDetailsHeldAndTheLanguage) {
    CarsMenuManager::SpawnCar(3);
    // The reference is kept through the whole test: the same text object has to change its
    // content.
    Text& price = *Named("PurchaseDetailsButton").GetComponentInChildren<Text>();
    const std::string pattern = Localizator::Get("purchase_button_details");
    ProfileManager::AddDetails(7, 3);
    // With 7 of the 30 details held, the text shows both the price and the amount held.
    EXPECT_EQ(price.Content(), Localizator::Format(pattern, {"30", "7"}));
    ProfileManager::AddDetails(23, 3);
    // 7 + 23 reaches 30, so the text drops the amount held and shows the plain price. No frame is
    // run in between, so it must follow the change at once.
    EXPECT_EQ(price.Content(), Localizator::Format(Localizator::Get("purchase_button"), "30"));

    Text& name = *Named("CarName").GetComponent<Text>();
    EXPECT_EQ(name.Content(), Localizator::Get("car_name_3"));
    // Overwriting both texts proves that loading the table writes them again, even when the new
    // table gives the same words.
    name.SetContent("stale");
    price.SetContent("stale");
    ASSERT_TRUE(Localizator::Load("English"));
    EXPECT_EQ(name.Content(), Localizator::Get("car_name_3"));
    EXPECT_NE(price.Content(), "stale");
}

TEST_F(GarageTest, TheHiddenCarButtonGivesTheStandingCarItsBurst) {
    test::TapControl("CarSecretButton");
    ASSERT_NE(Car(), nullptr);
    ASSERT_NE(Car()->nitroParticles.Get(), nullptr);
    EXPECT_TRUE(Car()->nitroParticles.Get()->ActiveSelf()) << "the flames show";
    EXPECT_TRUE(Car()->modelOnly) << "it stays on the carousel";
    // The burst has to end by itself within a second.
    Run(1.0);
    EXPECT_FALSE(Car()->nitroParticles.Get()->ActiveSelf());
}

TEST_F(GarageTest, AnUpgradeIsPaidLevelByLevelUntilItsMaxMark) {
    // Several upgrade items share the component, so the wanted one is found by its UpgradeName.
    UpgradesItemUI* magnet = nullptr;
    for (const auto& o : World::Current().Objects())
        if (auto* item = o->GetComponent<UpgradesItemUI>(); item && item->UpgradeName == "magnet")
            magnet = item;
    ASSERT_NE(magnet, nullptr);
    // Counts the level boxes that carry the active sprite, which should equal the upgrade's level.
    auto activeBoxes = [&] {
        int on = 0;
        for (const Ref<Image>& box : magnet->Levels)
            on += box.Get()->Sprite == SpriteName(GameData::Instance->ActiveCheckbox) ? 1 : 0;
        return on;
    };
    // Waits for the panel to open before anything in it is used. A failed assertion here leaves
    // only this lambda, not the test.
    auto openPanel = [&] {
        PressKey("U");
        Run(0.3);
        ASSERT_TRUE(magnet->Object().ActiveInHierarchy());
    };

    // Level 0 with the starting 100 coins: the first level's 250 coins are refused.
    openPanel();
    EXPECT_EQ(magnet->PriceField.Get()->Content(), "250");
    EXPECT_EQ(magnet->PriceIcon.Get()->Sprite, "coin");
    PressKey("1");
    EXPECT_TRUE(NoMoneyShownFor("not_enough_coins"));
    CloseNoMoney();
    // A refused purchase changes neither the level nor the coins.
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("magnet").Level, 0);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 100);
    PressKey("Escape");
    Run(0.3);

    // One level below complete: the last level costs 15 keys.
    for (int i = 0; i < 6; ++i)
        ProfileManager::UpgradeDetail("magnet");
    // Together with the keys held at the start this makes exactly 15, so the purchase below leaves
    // 0.
    ProfileManager::AddKeys(10);
    openPanel();
    EXPECT_EQ(activeBoxes(), 6);
    EXPECT_EQ(magnet->PriceField.Get()->Content(), "15");
    EXPECT_EQ(magnet->PriceIcon.Get()->Sprite, "key");
    EXPECT_FALSE(magnet->MaxText.Get()->ActiveSelf());
    PressKey("1");
    // Level 7 is the last one: from here the item shows its max mark and hides its price parts.
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("magnet").Level, 7);
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 0);
    EXPECT_EQ(activeBoxes(), 7);
    EXPECT_TRUE(magnet->MaxText.Get()->ActiveSelf());
    Button& button = *magnet->UpgradeButton.Get();
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(button.GetComponent<Image>()->OverrideSprite, magnet->disabledSprite);
    for (const Ref<GameObject>& hidden : magnet->objectToHideWhenMaxLevel)
        EXPECT_FALSE(hidden.Get()->ActiveSelf());
    // KeyDown returns false when nothing takes the key. That is why PressKey, which expects it to
    // be taken, is not used here.
    EXPECT_FALSE(EventSystem::KeyDown("1")) << "a complete upgrade takes no more presses";
}

TEST_F(GarageTest, TheAutopilotsShoppingBuysTheNextAffordableCarTheCheapestUpgradeAndABooster) {
    // 2750 coins: car 2 (2500), then the cheapest level of all, a first level at 250; then with the coins
    // gone, the one booster it uses that keys pay for.
    ProfileManager::AddMoney(2650, MoneyType::Soft);
    // The shopper is given a way to run frames, so its taps and the panels it opens can take
    // effect between steps.
    Shopper shopper([this] { Run(1.0 / 60); });
    const std::vector<Purchase> bought = shopper.Shop();
    // Stops the test on a wrong count, since the entries are indexed below.
    ASSERT_EQ(bought.size(), 3u);
    EXPECT_EQ(bought[0].Item, "car");
    EXPECT_EQ(bought[0].CarId, 2);
    EXPECT_EQ(bought[0].Cost.Count, 2500);
    EXPECT_EQ(bought[1].Item, "upgrade");
    EXPECT_EQ(bought[1].Level, 1);
    EXPECT_EQ(bought[1].Cost.Count, 250);
    EXPECT_EQ(ProfileManager::GetUpgradeInfo(bought[1].Upgrade).Level, 1);
    EXPECT_EQ(bought[2].Item, "booster");
    EXPECT_EQ(bought[2].Upgrade, "random");
    EXPECT_EQ(bought[2].Cost.Type, MoneyType::Keys);
    EXPECT_EQ(ProfileManager::GetSingleUse("random"), 1);
    // 2750 - 2500 - 250 leaves nothing, which is why the booster had to be paid in keys.
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 0);
    EXPECT_EQ(ProfileManager::GetCurrentCarId(), 2);
    EXPECT_EQ(DisplayedCarId(), 2) << "the next run drives it";
    ExpectState(true);
    // Shopping again right away must find nothing to buy and must not repeat the booster.
    EXPECT_TRUE(shopper.Shop().empty()) << "a run takes one random booster, and no coins are left";
    Run(0.3);
    EXPECT_FALSE(ShopUI::IsShowing()) << "the shop was closed again";
}

TEST_F(GarageTest, TheAutopilotsShoppingPressesOnlyWhatAPlayerCouldPress) {
    // The shopper goes through the players' pointer input: with a screen open over the garage, none of
    // the garage's controls can be reached, so nothing is bought however much money there is.
    ProfileManager::AddMoney(100000, MoneyType::Soft);
    ProfileManager::AddKeys(100);
    // Read back after the grant, because the profile already held some coins.
    const int coins = ProfileManager::GetMoney(MoneyType::Soft);
    Shopper shopper([this] { Run(1.0 / 60); });
    PressKey("O");
    Run(0.3);
    // Without this check an empty result could come from some other cause than the open screen.
    ASSERT_TRUE(FindObjectOfType<SettingsUI>()->IsShowing());
    EXPECT_TRUE(shopper.Shop().empty());
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), coins);
    EXPECT_EQ(ProfileManager::GetCurrentCarId(), 1);
    EXPECT_EQ(ProfileManager::GetSingleUse("random"), 0);

    // Closed, the same shopping goes through.
    PressKey("Escape");
    Run(0.3);
    // The same shopper and the same money now succeed, so the open screen was what held the
    // purchases back.
    EXPECT_FALSE(shopper.Shop().empty());
    EXPECT_NE(ProfileManager::GetCurrentCarId(), 1);
}

} // namespace
} // namespace wr
