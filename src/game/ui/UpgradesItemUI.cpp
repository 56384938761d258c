/*
 * Draws one upgrade row from the profile and sells its next level. OnEnable and a successful
 * purchase both go through updateInfo, which reads the level, the maxed state and the price afresh
 * and keeps nothing between calls. onClick_upgrade takes the payment first, then raises the level,
 * then redraws.
 */
#include "game/ui/UpgradesItemUI.h"

#include <string>

#include "engine/UI.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/NoMoneyUI.h"

namespace wr {

namespace {

// The sprite of a price's currency.
std::string currencySprite(MoneyType type) {
    const GameData& data = *GameData::Instance;
    switch (type) {
    case MoneyType::Keys:
        return SpriteName(data.KeyIcon);
    case MoneyType::Details:
        return SpriteName(data.DetailIcon);
    // A type other than Keys or Details is drawn as coins.
    default:
        return SpriteName(data.CoinIcon);
    }
}

} // namespace

void UpgradesItemUI::OnEnable() {
    updateInfo();
}

void UpgradesItemUI::updateInfo() {
    if (!ProfileManager::Data())
        return;
    const GameData& data = *GameData::Instance;
    const int level = ProfileManager::GetUpgradeInfo(UpgradeName).Level;
    // Level 2 in a row of five boxes ticks indices 0 and 1 and leaves 2 to 4 unticked; a level
    // above the box count ticks them all.
    for (size_t i = 0; i < Levels.size(); ++i)
        if (Image* box = Levels[i].Get())
            box->Sprite =
                SpriteName(static_cast<int>(i) < level ? data.ActiveCheckbox : data.UnactiveCheckbox);

    const bool maxed = ProfileManager::IsBonusMaxed(UpgradeName);
    Button* button = UpgradeButton.Get();
    if (button)
        button->Interactable = !maxed;
    Image* face = button ? button->GetComponent<Image>() : nullptr;
    // Undoes everything the maxed branch below sets, so the same row can be redrawn in either
    // state.
    if (!maxed) {
        if (face)
            face->OverrideSprite.clear();
        if (GameObject* mark = MaxText.Get())
            mark->SetActive(false);
        for (const Ref<GameObject>& hidden : objectToHideWhenMaxLevel)
            if (GameObject* object = hidden.Get())
                object->SetActive(true);
        const Price& price = ProfileManager::GetUpgradePrice(UpgradeName);
        if (Text* field = PriceField.Get())
            field->SetContent(std::to_string(price.Count));
        if (Image* icon = PriceIcon.Get())
            icon->Sprite = currencySprite(price.Type);
        return;
    }
    if (face)
        face->OverrideSprite = disabledSprite;
    if (GameObject* mark = MaxText.Get())
        mark->SetActive(true);
    for (const Ref<GameObject>& hidden : objectToHideWhenMaxLevel)
        if (GameObject* object = hidden.Get())
            object->SetActive(false);
}

void UpgradesItemUI::onClick_upgrade() {
    if (!ProfileManager::Data() || ProfileManager::IsBonusMaxed(UpgradeName))
        return;
    const Price price = ProfileManager::GetUpgradePrice(UpgradeName);
    // The payment and the level are stored together.
    ProfileManager::OneCommit commit;
    // A refused payment returns before UpgradeDetail, so the level rises only after the price is
    // paid.
    if (!NoMoneyUI::Paid(ProfileManager::SpendMoney(price), &price))
        return;
    ProfileManager::UpgradeDetail(UpgradeName);
    updateInfo();
}

} // namespace wr
