// The profile operations: what each reads, changes, saves, announces and reports to the missions.
#include "game/profile/ProfileManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Log.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/ui/UIAudio.h"

namespace wr {

namespace {

UpgradeProgress& upgradeOf(ProfileData& profile, const std::string& name) {
    auto it = profile.Upgrades.find(name);
    if (it == profile.Upgrades.end())
        throw std::out_of_range("The profile has no upgrade Name=" + name);
    return it->second;
}

int detailsOf(const ProfileData& profile, int carId) {
    auto it = profile.DetailsNumber.find(DetailsKey(carId));
    return it == profile.DetailsNumber.end() ? 0 : it->second;
}

} // namespace

ProfileData* ProfileManager::Data() {
    std::optional<ProfileData>& profile = data.Get();
    return profile ? &*profile : nullptr;
}

ProfileData* ProfileManager::loaded(const char* operation) {
    ProfileData* profile = Data();
    if (!profile)
        Log::Error(std::string("ProfileManager.") + operation + " before the profile was loaded");
    return profile;
}

void ProfileManager::saveAndAnnounce() {
    Save(true);
    onUpdateProfile.Raise();
}

// --- Reading ---

int ProfileManager::GetMoney(MoneyType type) {
    ProfileData* profile = loaded("GetMoney");
    return profile && type == MoneyType::Soft ? profile->SoftMoneyNumber : 0;
}

int ProfileManager::GetKeysNumber() {
    ProfileData* profile = loaded("GetKeysNumber");
    return profile ? profile->KeysNumber : 0;
}

int ProfileManager::GetChestsNumber() {
    ProfileData* profile = loaded("GetChestsNumber");
    return profile ? profile->ChestsNumber : 0;
}

int ProfileManager::GetHighScore() {
    ProfileData* profile = loaded("GetHighScore");
    return profile ? profile->HighScore : 0;
}

int ProfileManager::GetDetails(int carId) {
    ProfileData* profile = loaded("GetDetails");
    return profile ? detailsOf(*profile, carId) : 0;
}

int ProfileManager::GetCurrentCarId() {
    ProfileData* profile = loaded("GetCurrentCarId");
    return profile ? profile->ChosenCarId : 0;
}

bool ProfileManager::IsCarPurchased(int id) {
    ProfileData* profile = loaded("IsCarPurchased");
    return profile && std::find(profile->PurchasedCars.begin(), profile->PurchasedCars.end(), id) !=
                          profile->PurchasedCars.end();
}

const CarUpgrade* ProfileManager::GetUpgrades(int carId) {
    const CarData* car = GameData::Instance().GetCarByID(carId);
    return car ? &car->GetUpgrades() : nullptr;
}

UpgradeProgress ProfileManager::GetUpgradeInfo(const std::string& name) {
    ProfileData* profile = loaded("GetUpgradeInfo");
    return profile ? upgradeOf(*profile, name) : UpgradeProgress(0);
}

const UpgradeLevelInfo& ProfileManager::GetUpgradePrice(const std::string& name) {
    return ContentData::Instance().GetUpgradePrice(name, GetUpgradeInfo(name).Level + 1);
}

bool ProfileManager::IsBonusMaxed(const std::string& name) {
    const size_t levels = ContentData::Instance().GetUpgradeInfo(name).LevelsInfo.size();
    return int64_t(GetUpgradeInfo(name).Level) + 1 >= int64_t(levels);
}

float ProfileManager::GetBonusInfo(const std::string& name) {
    const int level = GetUpgradeInfo(name).Level;
    float base = 0;
    if (const CarUpgrade* car = GetUpgrades(GetCurrentCarId())) {
        if (name == "magnet")
            base = car->magnetSeconds;
        else if (name == "nitro")
            base = car->nitroSeconds;
        else if (name == "coins_multiplayer")
            base = car->coinsMultiplayerSeconds;
        else if (name == "score_multiplayer")
            base = car->scoreMultiplayerSeconds;
        else if (name == "shield")
            base = car->shieldSeconds;
    }
    return base + ContentData::Instance().GetUpgradePrice(name, level).Value;
}

int ProfileManager::GetSingleUse(const std::string& product) {
    ProfileData* profile = loaded("GetSingleUse");
    if (!profile)
        return 0;
    auto it = profile->SingleUseProducts.find(product);
    return it == profile->SingleUseProducts.end() ? 0 : it->second;
}

QuestsLevel* ProfileManager::GetActiveQuests() {
    ProfileData* profile = loaded("GetActiveQuests");
    return profile && profile->ActiveQuests ? &*profile->ActiveQuests : nullptr;
}

int ProfileManager::GetCompletedQuestsPack() {
    ProfileData* profile = loaded("GetCompletedQuestsPack");
    return profile ? profile->CompletedPacksOfQuests : 0;
}

int ProfileManager::GetBaseScoreFactor() {
    return GetCompletedQuestsPack();
}

bool ProfileManager::GetDoubleCoinsBonus() {
    ProfileData* profile = loaded("GetDoubleCoinsBonus");
    return profile && profile->doubleCoinsBonus;
}

bool ProfileManager::IsAdsDisabled() {
    ProfileData* profile = loaded("IsAdsDisabled");
    return profile && profile->AdsOff;
}

// --- Changing ---

void ProfileManager::AddMoney(int number, MoneyType type) {
    ProfileData* profile = loaded("AddMoney");
    if (!profile)
        return;
    if (type == MoneyType::Soft)
        profile->SoftMoneyNumber += number;
    saveAndAnnounce();
}

void ProfileManager::AddKeys(int number) {
    ProfileData* profile = loaded("AddKeys");
    if (!profile)
        return;
    profile->KeysNumber += number;
    saveAndAnnounce();
}

void ProfileManager::AddChests(int number) {
    ProfileData* profile = loaded("AddChests");
    if (!profile)
        return;
    profile->ChestsNumber += number;
    saveAndAnnounce();
}

void ProfileManager::AddDetails(int number, int carId) {
    ProfileData* profile = loaded("AddDetails");
    if (!profile)
        return;
    profile->DetailsNumber[DetailsKey(carId)] += number;
    saveAndAnnounce();
}

void ProfileManager::AddSingleUse(const std::string& product, int count) {
    ProfileData* profile = loaded("AddSingleUse");
    if (!profile)
        return;
    profile->SingleUseProducts[product] += count;
    saveAndAnnounce();
}

void ProfileManager::AddCar(int id) {
    ProfileData* profile = loaded("AddCar");
    if (!profile)
        return;
    if (!IsCarPurchased(id))
        profile->PurchasedCars.push_back(id);
    saveAndAnnounce();
}

void ProfileManager::SetCurrentCar(int id) {
    ProfileData* profile = loaded("SetCurrentCar");
    if (!profile || !IsCarPurchased(id))
        return;
    profile->ChosenCarId = id;
    Save(false);
}

void ProfileManager::SetHighScore(int value) {
    ProfileData* profile = loaded("SetHighScore");
    if (!profile || value <= profile->HighScore)
        return;
    profile->HighScore = value;
    saveAndAnnounce();
}

void ProfileManager::ActivateDoubleCoinsBonus() {
    ProfileData* profile = loaded("ActivateDoubleCoinsBonus");
    if (!profile)
        return;
    profile->doubleCoinsBonus = true;
    saveAndAnnounce();
}

void ProfileManager::DisableAds() {
    ProfileData* profile = loaded("DisableAds");
    if (!profile)
        return;
    profile->AdsOff = true;
    saveAndAnnounce();
}

void ProfileManager::IncrementCompletedQuestsPack() {
    ProfileData* profile = loaded("IncrementCompletedQuestsPack");
    if (!profile)
        return;
    profile->CompletedPacksOfQuests += 1;
    saveAndAnnounce();
}

void ProfileManager::SetActiveQuests(const QuestsLevel* questsLevel) {
    ProfileData* profile = loaded("SetActiveQuests");
    if (!profile)
        return;
    // The profile keeps its own copy: mission progress must not write into the configuration.
    if (questsLevel)
        profile->ActiveQuests = *questsLevel;
    else
        profile->ActiveQuests.reset();
    saveAndAnnounce();
}

void ProfileManager::UpgradeDetail(const std::string& name) {
    ProfileData* profile = loaded("UpgradeDetail");
    if (!profile)
        return;
    UpgradeProgress& upgrade = upgradeOf(*profile, name);
    if (upgrade.Level >= GameData::Instance().MaxUpgradeLevel)
        return;
    upgrade.Level += 1;
    Save(true);
}

bool ProfileManager::SpendSingleUse(const std::string& product) {
    ProfileData* profile = loaded("SpendSingleUse");
    if (!profile)
        return false;
    auto it = profile->SingleUseProducts.find(product);
    if (it == profile->SingleUseProducts.end() || it->second <= 0)
        return false;
    it->second -= 1;
    QuestsManager::Trigger(QuestType::UseSingleUseItems, 1, 0, product);
    return true;
}

bool ProfileManager::SpendKey(int number) {
    ProfileData* profile = loaded("SpendKey");
    if (!profile || int64_t(profile->KeysNumber) - number < 0)
        return false;
    profile->KeysNumber -= number;
    saveAndAnnounce();
    onPurchase.Raise();
    QuestsManager::Trigger(QuestType::UseKeys, number, 0);
    return true;
}

bool ProfileManager::SpendChest() {
    ProfileData* profile = loaded("SpendChest");
    if (!profile || profile->ChestsNumber <= 0)
        return false;
    profile->ChestsNumber -= 1;
    saveAndAnnounce();
    QuestsManager::Trigger(QuestType::OpenChests, 1, 0);
    return true;
}

MoneyStatus ProfileManager::HasEnoughMoney(const Price& price) {
    ProfileData* profile = loaded("HasEnoughMoney");
    if (!profile)
        return MoneyStatus::NotEnoughMoney;
    int held = 0;
    switch (price.Type) {
    case MoneyType::Soft:
        held = profile->SoftMoneyNumber;
        break;
    case MoneyType::Details:
        held = detailsOf(*profile, price.SubValue);
        break;
    case MoneyType::Keys:
        held = profile->KeysNumber;
        break;
    default:
        return MoneyStatus::MoneyTypeDoesNotExist;
    }
    return held < price.Count ? MoneyStatus::NotEnoughMoney : MoneyStatus::Success;
}

MoneyStatus ProfileManager::SpendMoney(const Price& price) {
    const MoneyStatus status = HasEnoughMoney(price);
    if (status != MoneyStatus::Success) {
        UIAudio::playErrorSound();
        return status;
    }
    ProfileData& profile = *Data();
    switch (price.Type) {
    case MoneyType::Keys:
        profile.KeysNumber -= price.Count;
        saveAndAnnounce();
        onPurchase.Raise();
        QuestsManager::Trigger(QuestType::UseKeys, price.Count, 0);
        break;
    case MoneyType::Details:
        profile.DetailsNumber[DetailsKey(price.SubValue)] -= price.Count;
        saveAndAnnounce();
        onPurchase.Raise();
        break;
    case MoneyType::Soft:
        profile.SoftMoneyNumber -= price.Count;
        saveAndAnnounce();
        onPurchase.Raise();
        QuestsManager::Trigger(QuestType::SpendCoins, price.Count, 0);
        break;
    }
    return MoneyStatus::Success;
}

MoneyStatus ProfileManager::PurchaseCar(int id, const Price* price) {
    ProfileData* profile = loaded("PurchaseCar");
    if (!profile)
        return MoneyStatus::NotEnoughMoney;
    if (IsCarPurchased(id))
        return MoneyStatus::Success;
    if (!price)
        return MoneyStatus::MoneyTypeDoesNotExist;
    const MoneyStatus status = SpendMoney(*price);
    if (status != MoneyStatus::Success)
        return status;
    // The payment's events have been raised before the car is added: callers refresh after a Success.
    profile = Data();
    profile->PurchasedCars.push_back(id);
    profile->ChosenCarId = id;
    Save(true);
    return MoneyStatus::Success;
}

} // namespace wr
