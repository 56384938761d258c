/*
 * Redraws the garage's car description on three events: a change of the displayed car, of the
 * language or of the profile. The first brings a car id, the other two reuse the stored
 * chosenCarId, and all end in Initialize, which rebuilds the purchase control, the name and the
 * bonus rows. A purchase goes through onClick_purchase and comes back to Initialize through
 * CarsMenuManager's car event.
 */
#include "game/ui/CarUpgradesUI.h"

#include <array>
#include <string>

#include "engine/UI.h"
#include "engine/data/Ranges.h"
#include "game/profile/GameData.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/NoMoneyUI.h"

namespace wr {

namespace {

// The power-up kinds of the bonus rows, in display order: the icon and the car's bonus seconds.
struct BonusKind {
    const char* Icon;
    float CarUpgrade::*Seconds;
};
constexpr std::array<BonusKind, 5> BonusKinds{{
    {"magnet", &CarUpgrade::magnetSeconds},
    {"nitro", &CarUpgrade::nitroSeconds},
    {"coins2x", &CarUpgrade::coinsMultiplayerSeconds},
    {"score2x", &CarUpgrade::scoreMultiplayerSeconds},
    {"shield", &CarUpgrade::shieldSeconds},
}};

void setActive(const Component* component, bool active) {
    if (component)
        component->Object().SetActive(active);
}

// Switches the object that holds a whole row; a null component or one without a parent is ignored.
void setParentActive(const Component* component, bool active) {
    if (const Transform* parent = component ? component->GetTransform().Parent() : nullptr)
        parent->Object().SetActive(active);
}

void show(const Ref<Button>& button, const Ref<Text>& field, std::string text) {
    setActive(button.Get(), true);
    if (Text* price = field.Get())
        price->SetContent(std::move(text));
}

} // namespace

void CarUpgradesUI::Awake() {
    Instance = Self<CarUpgradesUI>();
    carToken = CarsMenuManager::OnUpdateCar.Subscribe([this](int carId) { Initialize(carId); });
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { update(); });
    profileToken = ProfileManager::onUpdateProfile.Subscribe([this] { update(); });
}

void CarUpgradesUI::update() {
    Initialize(chosenCarId);
}

void CarUpgradesUI::hidePurchaseButtons() {
    setActive(purchaseCarSoftButton.Get(), false);
    setActive(purchaseCarDetailsButton.Get(), false);
    setActive(purchaseCarKeysButton.Get(), false);
}

void CarUpgradesUI::Initialize(int carId) {
    chosenCarId = carId;
    // All three buttons go off first, so at most the one chosen by the switch below shows; an
    // owned car, an unknown car or a missing profile leaves none.
    hidePurchaseButtons();
    const CarData* car = GameData::Instance->GetCarByID(carId);
    const bool loaded = ProfileManager::Data() != nullptr;
    if (car && loaded && !ProfileManager::IsCarPurchased(carId)) {
        const Price& price = car->GetPrice();
        const std::string count = std::to_string(price.Count);
        switch (price.Type) {
        case MoneyType::Soft:
            show(purchaseCarSoftButton, softPriceField,
                 Localizator::Format(Localizator::Get("purchase_button"), count));
            break;
        case MoneyType::Details: {
            // Details are counted per SubValue. With a price of 50 and 20 held, the text gets both
            // numbers; with 50 or more held it gets the price alone. The button shows either way.
            const int held = ProfileManager::GetDetails(price.SubValue);
            show(purchaseCarDetailsButton, detailsPriceField,
                 held >= price.Count ? Localizator::Format(Localizator::Get("purchase_button"), count)
                                     : Localizator::Format(Localizator::Get("purchase_button_details"),
                                                           {count, std::to_string(held)}));
            break;
        }
        case MoneyType::Keys:
            show(purchaseCarKeysButton, keysPriceField,
                 Localizator::Format(Localizator::Get("purchase_button"), count));
            break;
        default:
            break;
        }
    }
    if (Text* name = carName.Get())
        name->SetContent(car ? Localizator::Get(car->carName) : std::string());

    const size_t rows = std::min(upgradesNames.size(), upgradesImages.size());
    // kind moves on every pass, row only when fill has used the row. With three rows and only
    // nitro and score x2 above zero, these land in rows 0 and 1, and kind 5 clears row 2. Kinds
    // past the table always use up a row, so the loop ends.
    for (size_t kind = 0, row = 0; row < rows; ++kind)
        row = fill(kind, row);
}

size_t CarUpgradesUI::fill(size_t kind, size_t row) {
    Text* text = upgradesNames[row].Get();
    Image* image = upgradesImages[row].Get();
    if (kind < BonusKinds.size()) {
        const CarUpgrade* bonuses =
            ProfileManager::Data() ? ProfileManager::GetUpgrades(chosenCarId) : nullptr;
        const float seconds = bonuses ? bonuses->*BonusKinds[kind].Seconds : 0.0f;
        // Returning the same row leaves it free for the next kind, which keeps the rows without
        // gaps.
        if (seconds == 0)
            return row;
        // An earlier car may have switched the row's parent off, so it comes back on together with
        // the text and icon.
        setParentActive(text, true);
        setParentActive(image, true);
        setActive(text, true);
        setActive(image, true);
        if (text)
            text->SetContent(
                Localizator::Format(Localizator::Get("bonus_seconds"), data::NumberText(seconds)));
        if (image)
            image->Sprite = SpriteName(GameData::Instance->GetBonusIcon(BonusKinds[kind].Icon));
        return row + 1;
    }
    setActive(text, false);
    setActive(image, false);
    if (row == 2) {
        setParentActive(text, false);
        setParentActive(image, false);
    }
    return row + 1;
}

void CarUpgradesUI::onClick_purchase() {
    if (!ProfileManager::Data() || ProfileManager::IsCarPurchased(chosenCarId))
        return;
    const CarData* car = GameData::Instance->GetCarByID(chosenCarId);
    const Price* price = car ? &car->GetPrice() : nullptr;
    if (!NoMoneyUI::Paid(ProfileManager::PurchaseCar(chosenCarId, price), price))
        return;
    // SpawnCar does nothing without a garage instance, so the buttons are hidden here rather than
    // left to the redraw that its event causes.
    hidePurchaseButtons();
    CarsMenuManager::SpawnCar(chosenCarId);
}

} // namespace wr
