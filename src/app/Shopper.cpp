/*
 * Spends the profile's money by pressing the on-screen buttons, and reports a purchase only when
 * the profile shows it afterwards. Shop runs the car, upgrade and booster steps in that order on
 * one shared list, so a later step can pay only with what the earlier ones left. Each of them
 * picks its target from the profile and game data first, then presses its way to the matching
 * control. The closing step turns the carousel back until an owned car is on display.
 */
#include "app/Shopper.h"

#include <tuple>
#include <utility>

#include "app/ControlPress.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/flow/MenuUI.h"
#include "game/profile/CarsData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/CarUpgradesUI.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/ShopUI.h"
#include "game/ui/SingleUseItemUI.h"
#include "game/ui/UpgradesItemUI.h"

namespace wr {

Money Money::Held() {
    Money money;
    const ProfileData* profile = ProfileManager::Data();
    if (!profile)
        return money;
    money.Coins = profile->SoftMoneyNumber;
    money.Keys = profile->KeysNumber;
    money.Chests = profile->ChestsNumber;
    // Zero counts are dropped, so a spent detail and one never held look the same when two
    // snapshots are compared.
    for (const auto& [key, count] : profile->DetailsNumber)
        if (count != 0)
            money.Details[key] = count;
    return money;
}

namespace {

bool affordable(const Price& price) {
    return ProfileManager::HasEnoughMoney(price) == MoneyStatus::Success;
}

} // namespace

bool Shopper::press(Button* control) {
    return PressControl(control, frame);
}

std::vector<Purchase> Shopper::Shop() {
    std::vector<Purchase> bought;
    // The menu manager is tested here because buyCar dereferences it without a check of its own.
    if (!ProfileManager::Data() || !CarsMenuManager::Instance.Get())
        return bought;
    buyCar(bought);
    buyUpgrade(bought);
    buyBooster(bought);
    showCurrentCar();
    return bought;
}

void Shopper::buyCar(std::vector<Purchase>& bought) {
    const CarsData& cars = *CarsData::Instance;
    MenuUI* menu = MenuUI::Instance->Get();
    CarUpgradesUI* widget = CarUpgradesUI::Instance->Get();
    if (!menu || !widget)
        return;
    // The first car after the current one, round the carousel, that is not owned and can be paid.
    const int current = ProfileManager::GetCurrentCarId();
    // 0 means "none found", so a car with id 0 could never be chosen.
    int target = 0;
    size_t steps = 0;
    // The walk also counts the arrow presses needed. With cars 1, 2, 3, 4 in carousel order, car 2
    // current, car 3 owned and car 4 affordable, it ends with target 4 and steps 2.
    for (int from = current; steps < cars.CarsOrder.size() && !target;) {
        const CarData* car = GameData::Instance->GetNextCar(from);
        ++steps;
        if (!car || car->id == current)
            break;
        if (!ProfileManager::IsCarPurchased(car->id) && affordable(car->GetPrice()))
            target = car->id;
        from = car->id;
    }
    if (!target)
        return;
    Button* next = FindControl(menu->Object(), "RightCarButton");
    for (size_t i = 0; i < steps && CarsMenuManager::Instance.Get()->ChosenCarId() != target; ++i)
        if (!press(next))
            return;
    // The menu and the purchase widget must both show the target, or the press below could act on
    // another car.
    if (CarsMenuManager::Instance.Get()->ChosenCarId() != target || widget->ChosenCarId() != target)
        return;
    const Price price = cars.GetCarByID(target)->GetPrice();
    // The purchase control shown is the one of the car's currency.
    for (const Ref<Button>& purchase :
         {widget->purchaseCarSoftButton, widget->purchaseCarDetailsButton, widget->purchaseCarKeysButton})
        if (Button* control = purchase.Get(); control && control->Object().ActiveInHierarchy()) {
            // The result is not needed: ownership, tested after the loop, decides whether the car
            // is reported.
            press(control);
            break;
        }
    if (ProfileManager::IsCarPurchased(target))
        bought.push_back({"car", target, {}, 0, price});
}

void Shopper::buyUpgrade(std::vector<Purchase>& bought) {
    UpgradesItemUI* cheapest = nullptr;
    std::tuple<bool, int> best{true, 0};
    for (const auto& object : World::Current().Objects()) {
        UpgradesItemUI* row = object->GetComponent<UpgradesItemUI>();
        if (!row || ProfileManager::IsBonusMaxed(row->UpgradeName))
            continue;
        const Price& price = ProfileManager::GetUpgradePrice(row->UpgradeName);
        // False sorts before true, so a coin price beats any other currency whatever the counts:
        // 900 coins {false, 900} wins over 5 keys {true, 5}. Equal costs keep the row found first.
        const std::tuple<bool, int> cost{price.Type != MoneyType::Soft, price.Count};
        if (affordable(price) && (!cheapest || cost < best)) {
            cheapest = row;
            best = cost;
        }
    }
    MenuUI* menu = MenuUI::Instance->Get();
    if (!cheapest || !menu)
        return;
    // Name, level and price are copied before any press, since the purchase raises the level that
    // the final check compares against.
    const std::string name = cheapest->UpgradeName;
    const int level = ProfileManager::GetUpgradeInfo(name).Level;
    const Price price = ProfileManager::GetUpgradePrice(name);
    // The rows stand in the upgrades panel: opened from the garage, closed again after the purchase.
    const GameObject& panel = cheapest->GetTransform().Root().Object();
    if (!press(FindControl(menu->Object(), "UpgradesButton")))
        return;
    // A failed press does not return early, so the panel is still closed by the next one.
    press(cheapest->UpgradeButton.Get());
    press(FindControl(panel, "UpgradesCloseButton"));
    if (ProfileManager::GetUpgradeInfo(name).Level > level)
        bought.push_back({"upgrade", 0, name, level + 1, price});
}

void Shopper::buyBooster(std::vector<Purchase>& bought) {
    // The boosters the autopilot uses and how many a run takes of each.
    constexpr std::pair<const char*, int> used[] = {
        {"start_nitro", 1}, {"score_multiplayer", 3}, {"random", 1}};
    const ShopUI* shop = ShopUI::Instance->Get();
    const ProfileInfo* header = ProfileInfo::Instance->Get();
    if (!shop || !header)
        return;
    // Table order is the preference. Holding 2 of "score_multiplayer" still qualifies, holding 3
    // does not.
    for (const auto& [name, perRun] : used) {
        SingleUseItemUI* widget = shop->SingleUseItem(name);
        if (!widget || ProfileManager::GetSingleUse(name) >= perRun)
            continue;
        const Price price = GameData::Instance->GetSingleUseProduct(name).Prices;
        if (!affordable(price))
            continue;
        const int held = ProfileManager::GetSingleUse(name);
        // The header's shop control, the shop's boosters tab, the booster's buy control; then the shop
        // closes again.
        if (press(FindControl(header->Object(), "ShopButton")) &&
            press(FindControl(shop->Object(), "ItemsTabButton")))
            press(widget->GetComponentInChildren<Button>(true));
        // Pressed even when a step above failed, so that the shop is not left open over the
        // garage.
        press(FindControl(shop->Object(), "ShopCloseButton"));
        if (ProfileManager::GetSingleUse(name) > held)
            bought.push_back({"booster", 0, name, 0, price});
        // One attempt per visit: after a booster has been tried, the later ones wait, even if
        // nothing was bought.
        return;
    }
}

void Shopper::showCurrentCar() {
    // A car browsed to and not bought would stand on display: the run drives the current car, the last
    // owned car the arrow passed. Back with the other arrow, as a player goes back to it.
    MenuUI* menu = MenuUI::Instance->Get();
    if (!menu)
        return;
    Button* previous = FindControl(menu->Object(), "LeftCarButton");
    const size_t cars = CarsData::Instance->CarsOrder.size();
    // Ends at once when the displayed car is owned, as after a successful purchase, and otherwise
    // gives up after one full lap. The manager is looked up again on every pass because a press
    // can run frames of the game.
    for (size_t i = 0; i < cars && CarsMenuManager::Instance.Get() &&
                       !ProfileManager::IsCarPurchased(CarsMenuManager::Instance.Get()->ChosenCarId());
         ++i)
        if (!press(previous))
            return;
}

} // namespace wr
