/*
 * Checks how the car widget fills its five bonus rows and three purchase buttons when Initialize
 * is given a car id. SetUp replaces the shipped catalogue with the small one below, loads the
 * profile on it, and builds the widget by hand from bare game objects, so no scene is loaded. The
 * tests call Initialize repeatedly on the same widget, so anything left over from the previous car
 * shows up as a failure. Expected texts are looked up through Localizator, so they follow the
 * table's wording.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/UI.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/CarUpgradesUI.h"

namespace wr {
namespace {

// The car widget on a catalogue of its own: car 1 with every bonus (one of them fractional), car 2 with
// none, car 3 with a shield bonus only.
constexpr const char* catalogue = R"({
  "CarsOrder": [1, 2, 3],
  "Cars": [
    {"id": 1, "carName": "car_name_1",
     "upgrades": {"magnetSeconds": 1.5, "shieldSeconds": 4, "nitroSeconds": 3, "scoreMultiplayerSeconds": 6,
                  "coinsMultiplayerSeconds": 2},
     "price": {"Count": 0, "Type": "Soft", "SubValue": 0}},
    {"id": 2, "carName": "car_name_2",
     "upgrades": {"magnetSeconds": 0, "shieldSeconds": 0, "nitroSeconds": 0, "scoreMultiplayerSeconds": 0,
                  "coinsMultiplayerSeconds": 0},
     "price": {"Count": 10, "Type": "Soft", "SubValue": 0}},
    {"id": 3, "carName": "car_name_3",
     "upgrades": {"magnetSeconds": 0, "shieldSeconds": 3, "nitroSeconds": 0, "scoreMultiplayerSeconds": 0,
                  "coinsMultiplayerSeconds": 0},
     "price": {"Count": 10, "Type": "Details", "SubValue": 3}}
  ]
})";

class CarUpgradesUITest : public ::testing::Test {
protected:
    test::AssetWorld assets;
    CarUpgradesUI* widget = nullptr;
    std::vector<GameObject*> rows;

    void SetUp() override {
        // The shipped assets are copied first because the tests still need the translation table;
        // the catalogue is then written over the copied one. Both must happen before Start and
        // Load, or the profile would not see these cars.
        assets.CopyFrom(Resources::Root());
        assets.Write("Data/CarsData.json", catalogue);
        assets.Start();
        ProfileManager::Load();
        GameObject& root = GameObject::Create("CarInfo");
        widget = &root.AddComponent<CarUpgradesUI>();
        widget->carName = GameObject::Create("Name", &root.GetTransform()).AddComponent<Text>().Self<Text>();
        for (int i = 0; i < 5; ++i) {
            GameObject& row = GameObject::Create("Row" + std::to_string(i), &root.GetTransform());
            rows.push_back(&row);
            // Icon and text are children of the row object, so hiding the row hides both.
            widget->upgradesImages.push_back(
                GameObject::Create("Icon", &row.GetTransform()).AddComponent<Image>().Self<Image>());
            widget->upgradesNames.push_back(
                GameObject::Create("Text", &row.GetTransform()).AddComponent<Text>().Self<Text>());
        }
        // Pointers to the widget's own fields let one loop fill the three pairs of button and
        // price.
        for (auto [button, field] : {std::pair{&widget->purchaseCarSoftButton, &widget->softPriceField},
                                     std::pair{&widget->purchaseCarDetailsButton, &widget->detailsPriceField},
                                     std::pair{&widget->purchaseCarKeysButton, &widget->keysPriceField}}) {
            GameObject& object = GameObject::Create("Purchase", &root.GetTransform());
            *button = object.AddComponent<Button>().Self<Button>();
            *field = GameObject::Create("Price", &object.GetTransform()).AddComponent<Text>().Self<Text>();
        }
    }

    // What each row shows: its text and icon, or "" for a hidden row.
    std::vector<std::string> shownRows() const {
        std::vector<std::string> shown;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Text& text = *widget->upgradesNames[i].Get();
            const Image& icon = *widget->upgradesImages[i].Get();
            // ActiveInHierarchy also takes the parents into account, so a row counts as hidden
            // whether its parts or its parent were switched off.
            const bool visible = text.Object().ActiveInHierarchy() && icon.Object().ActiveInHierarchy();
            shown.push_back(visible ? text.Content() + " " + icon.Sprite : "");
        }
        return shown;
    }
};

TEST_F(CarUpgradesUITest, TheBonusRowsArePackedInKindOrderAndTheRestHidden) {
    const std::string sec = Localizator::Get("bonus_seconds");
    auto row = [&](const char* seconds, const char* icon) {
        return Localizator::Format(sec, seconds) + " " + icon;
    };
    // No bonus: every row hidden, and the third row's parent with it; then a car with all five fills
    // them all again, in kind order, the seconds in their shortest form.
    widget->Initialize(2);
    EXPECT_EQ(shownRows(), std::vector<std::string>(5, ""));
    // The strings above cannot tell a hidden parent from hidden children, so the row objects are
    // checked directly.
    EXPECT_FALSE(rows[2]->ActiveSelf());
    EXPECT_TRUE(rows[3]->ActiveSelf()) << "only the third row's parent goes";
    widget->Initialize(1);
    // Car 2 left the third row's parent off, so "coins2x" is found here only if Initialize
    // switches that parent on again.
    EXPECT_EQ(shownRows(),
              (std::vector<std::string>{row("1.5", "magnet"), row("3", "nitro"), row("2", "coins2x"),
                                        row("6", "score2x"), row("4", "shield")}));
    // A shield bonus alone takes the first row.
    widget->Initialize(3);
    // The shield had the fifth row for car 1 and moves to the first here; the four rows after it
    // must lose what car 1 left in them.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{row("3", "shield"), "", "", "", ""}));
}

TEST_F(CarUpgradesUITest, AnOwnedCarShowsNoPurchaseControlButItsNameAndRows) {
    widget->Initialize(1);
    for (const Ref<Button>* button :
         {&widget->purchaseCarSoftButton, &widget->purchaseCarDetailsButton, &widget->purchaseCarKeysButton})
        EXPECT_FALSE(button->Get()->Object().ActiveSelf());
    EXPECT_EQ(widget->carName.Get()->Content(), Localizator::Get("car_name_1"));
    EXPECT_NE(shownRows()[0], "");

    // Car 3 is priced in details, so of the two buttons checked the details one returns and the
    // coins one stays hidden.
    widget->Initialize(3);
    EXPECT_TRUE(widget->purchaseCarDetailsButton.Get()->Object().ActiveSelf());
    EXPECT_FALSE(widget->purchaseCarSoftButton.Get()->Object().ActiveSelf());
}

} // namespace
} // namespace wr
