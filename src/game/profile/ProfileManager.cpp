// The profile operations: what each reads, changes, saves, announces and reports to the missions.
#include "game/profile/ProfileManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Log.h"
#include "game/profile/CarsData.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/Saturating.h"

namespace wr {

namespace {

// The upgrade's table in the content, or null.
const UpgradeInfo* tableOf(const std::string& name) {
    // The first entry with the name wins. The pointer refers into the content's own list, so
    // callers use it at once and do not keep it.
    for (const UpgradeInfo& info : ContentData::Instance->UpgradesInfo)
        if (info.Name == name)
            return &info;
    return nullptr;
}

// The level the upgrade reads as: the stored one, 0 when the profile does not hold the name or holds a
// negative level, and the table's top level for a level beyond the table. The load check has logged each
// of these cases once (CheckStored).
int32_t levelOf(const ProfileData& profile, const std::string& name) {
    auto it = profile.Upgrades.find(name);
    // Reading through find keeps an unknown name out of the map, and so out of the stored profile.
    int32_t level = it == profile.Upgrades.end() ? 0 : std::max(it->second.Level, 0);
    // With a table of 6 entries, a stored 9 reads as 5 and a stored -2 as 0, so the result is a
    // valid index into LevelsInfo. The test for an empty table matters: its top level would
    // otherwise come out as -1. Without a table only the lower limit applies.
    if (const UpgradeInfo* table = tableOf(name); table && !table->LevelsInfo.empty())
        level = int32_t(std::min<int64_t>(level, int64_t(table->LevelsInfo.size()) - 1));
    return level;
}

bool inCatalogue(int carId) {
    return CarsData::Instance->GetCarByID(carId) != nullptr;
}

// Uses find rather than the index operator, so that asking about a car without details adds no
// entry to the profile.
int detailsOf(const ProfileData& profile, int carId) {
    auto it = profile.DetailsNumber.find(DetailsKey(carId));
    return it == profile.DetailsNumber.end() ? 0 : it->second;
}

} // namespace

// Unlike the operations, this logs nothing when no profile is loaded, so it can be used to test
// for one.
const ProfileData* ProfileManager::Data() {
    return mutableData();
}

ProfileData* ProfileManager::mutableData() {
    std::optional<ProfileData>& profile = data.Get();
    // The pointer leads to the object inside the optional, not to a copy: writes through it change
    // the live profile at once, but reach the settings store only through a save.
    return profile ? &*profile : nullptr;
}

// The guard that the operations open with; `operation` only names the caller in the log. An
// operation built on others may log more than once: GetBonusInfo without a profile logs for
// GetUpgradeInfo and again for GetCurrentCarId.
ProfileData* ProfileManager::loaded(const char* operation) {
    ProfileData* profile = mutableData();
    if (!profile)
        Log::Error(std::string("ProfileManager.") + operation + " before the profile was loaded");
    return profile;
}

void ProfileManager::saveAndAnnounce() {
    // Saving comes before the event, so listeners run when the version and the pending upload
    // already reflect the change. Inside a OneCommit they still run here, ahead of the write to
    // the settings store.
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
    if (!profile)
        return 0;
    // A stored car the catalogue does not know stays stored; the start car drives in its place.
    const int startCarId = GameData::Instance->StartCarId;
    // The start car must be in the catalogue too. With 12 stored and unknown, a known start car 1
    // gives 1; if both are unknown, the stored 12 is returned.
    if (!inCatalogue(profile->ChosenCarId) && inCatalogue(startCarId))
        return startCarId;
    return profile->ChosenCarId;
}

bool ProfileManager::IsCarPurchased(int id) {
    ProfileData* profile = loaded("IsCarPurchased");
    return profile && std::find(profile->PurchasedCars.begin(), profile->PurchasedCars.end(), id) !=
                          profile->PurchasedCars.end();
}

const CarUpgrade* ProfileManager::GetUpgrades(int carId) {
    const CarData* car = GameData::Instance->GetCarByID(carId);
    return car ? &car->GetUpgrades() : nullptr;
}

UpgradeProgress ProfileManager::GetUpgradeInfo(const std::string& name) {
    ProfileData* profile = loaded("GetUpgradeInfo");
    return profile ? UpgradeProgress(levelOf(*profile, name)) : UpgradeProgress(0);
}

const UpgradeLevelInfo& ProfileManager::GetUpgradePrice(const std::string& name) {
    // Asks for the row after the current level: an upgrade that reads as level 2 gets the price of
    // level 3. At the top level there is no such row, hence the check with IsBonusMaxed
    // beforehand.
    return ContentData::Instance->GetUpgradePrice(name, GetUpgradeInfo(name).Level + 1);
}

bool ProfileManager::IsBonusMaxed(const std::string& name) {
    const UpgradeInfo* table = tableOf(name);
    const size_t levels = table ? table->LevelsInfo.size() : 0;
    // The table has an entry for level 0 as well, so 4 entries end at level 3: 3 + 1 >= 4 is
    // maxed, 2 + 1 is not. A missing or empty table counts 0 levels and reads as maxed.
    return int64_t(GetUpgradeInfo(name).Level) + 1 >= int64_t(levels);
}

float ProfileManager::GetBonusInfo(const std::string& name) {
    const int level = GetUpgradeInfo(name).Level;
    // Stays 0 when the car is unknown or the name matches none of the durations below, which
    // leaves the table's value alone as the result.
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
    // An upgrade without a table (a content fault, checked at start-up) adds nothing.
    const UpgradeInfo* table = tableOf(name);
    if (!table || table->LevelsInfo.empty())
        return base;
    // The index is within the table because levelOf has limited the level against this same table.
    // A base of 5 and a level value of 1.5 give 6.5.
    return base + table->LevelsInfo[size_t(level)].Value;
}

int ProfileManager::GetSingleUse(const std::string& product) {
    ProfileData* profile = loaded("GetSingleUse");
    if (!profile)
        return 0;
    auto it = profile->SingleUseProducts.find(product);
    return it == profile->SingleUseProducts.end() ? 0 : it->second;
}

const QuestsLevel* ProfileManager::GetActiveQuests() {
    ProfileData* profile = loaded("GetActiveQuests");
    // Points into the live profile, so SetActiveQuests changes or ends what it refers to; fetch it
    // again after that call.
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
        profile->SoftMoneyNumber = SaturatingAdd(profile->SoftMoneyNumber, number);
    saveAndAnnounce();
}

void ProfileManager::AddKeys(int number) {
    ProfileData* profile = loaded("AddKeys");
    if (!profile)
        return;
    profile->KeysNumber = SaturatingAdd(profile->KeysNumber, number);
    saveAndAnnounce();
}

void ProfileManager::AddChests(int number) {
    ProfileData* profile = loaded("AddChests");
    if (!profile)
        return;
    profile->ChestsNumber = SaturatingAdd(profile->ChestsNumber, number);
    saveAndAnnounce();
}

void ProfileManager::AddDetails(int number, int carId) {
    ProfileData* profile = loaded("AddDetails");
    if (!profile)
        return;
    // A car without details gets its entry here, starting from 0: adding 5 for car 3 creates
    // "car_3" with 5. The reference is last used before the announcement, whose listeners may
    // change the map.
    int32_t& details = profile->DetailsNumber[DetailsKey(carId)];
    details = SaturatingAdd(details, number);
    saveAndAnnounce();
}

void ProfileManager::AddSingleUse(const std::string& product, int count) {
    ProfileData* profile = loaded("AddSingleUse");
    if (!profile)
        return;
    int32_t& stock = profile->SingleUseProducts[product];
    stock = SaturatingAdd(stock, count);
    saveAndAnnounce();
}

void ProfileManager::AddCar(int id) {
    ProfileData* profile = loaded("AddCar");
    if (!profile)
        return;
    // Keeps each id in the list once. The save and the event follow even when the car was already
    // owned.
    if (!IsCarPurchased(id))
        profile->PurchasedCars.push_back(id);
    saveAndAnnounce();
}

void ProfileManager::SetCurrentCar(int id) {
    ProfileData* profile = loaded("SetCurrentCar");
    if (!profile || !IsCarPurchased(id))
        return;
    profile->ChosenCarId = id;
    // Load keeps the copy with the higher version, so a mere change of car does not make this copy
    // win over the backend's.
    Save(false);
}

void ProfileManager::SetHighScore(int value) {
    ProfileData* profile = loaded("SetHighScore");
    // An equal score is turned away too, so a run without a new best causes no save, version rise
    // or event.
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
    // The active pack is left as it is; it is replaced separately through SetActiveQuests.
    profile->CompletedPacksOfQuests = SaturatingAdd(profile->CompletedPacksOfQuests, 1);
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
    // A name the profile does not hold reads as level 0 and is added with its first level.
    auto held = profile->Upgrades.find(name);
    // Starts from the stored level, not from the one limited by the table as GetUpgradeInfo
    // returns it; the limit here is MaxUpgradeLevel. A stored -3 counts as 0 and becomes 1.
    const int32_t level = held == profile->Upgrades.end() ? 0 : std::max(held->second.Level, 0);
    if (level >= GameData::Instance->MaxUpgradeLevel)
        return;
    profile->Upgrades[name].Level = level + 1;
    Save(true);
}

bool ProfileManager::SpendSingleUse(const std::string& product) {
    ProfileData* profile = loaded("SpendSingleUse");
    if (!profile)
        return false;
    auto it = profile->SingleUseProducts.find(product);
    // A missing name and an empty stock are refused alike, so the decrement below cannot take the
    // stock under 0.
    if (it == profile->SingleUseProducts.end() || it->second <= 0)
        return false;
    it->second -= 1;
    // The product travels as a string_view into the caller's string; a listener that keeps the
    // name must copy it.
    OnMissionProgress.Raise(QuestType::UseSingleUseItems, 1, product);
    return true;
}

bool ProfileManager::TriggerQuest(size_t index, int count) {
    ProfileData* profile = loaded("TriggerQuest");
    // The order of the tests matters: the pack must be known to exist before its size is read.
    if (!profile || !profile->ActiveQuests || index >= profile->ActiveQuests->quests.size())
        return false;
    return profile->ActiveQuests->quests[index].Trigger(count);
}

void ProfileManager::ResetSingleGameQuests() {
    ProfileData* profile = loaded("ResetSingleGameQuests");
    if (!profile || !profile->ActiveQuests)
        return;
    // Complete missions keep their counters, so what was achieved in one run still stands in the
    // next.
    for (QuestData& quest : profile->ActiveQuests->quests)
        if (quest.singleGame && !quest.IsComplreted())
            quest.counter = 0;
}

bool ProfileManager::SpendKey(int number) {
    ProfileData* profile = loaded("SpendKey");
    // The subtraction is done in 64 bits so that no pair of values can overflow. With 5 keys held,
    // paying 5 leaves 0 and is accepted; paying 6 gives -1 and is refused.
    if (!profile || int64_t(profile->KeysNumber) - number < 0)
        return false;
    profile->KeysNumber = SaturatingSub(profile->KeysNumber, number);
    // The listeners of all three events find the keys already taken, as the count is lowered and
    // saved before the first is raised.
    saveAndAnnounce();
    onPurchase.Raise();
    OnMissionProgress.Raise(QuestType::UseKeys, number, {});
    return true;
}

bool ProfileManager::SpendChest() {
    ProfileData* profile = loaded("SpendChest");
    if (!profile || profile->ChestsNumber <= 0)
        return false;
    // The check above guarantees at least one chest, so a plain decrement is enough. Opening one
    // is not a payment and raises no onPurchase.
    profile->ChestsNumber -= 1;
    saveAndAnnounce();
    OnMissionProgress.Raise(QuestType::OpenChests, 1, {});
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
        // For a price in details, SubValue carries the id of the car whose details are meant.
        held = detailsOf(*profile, price.SubValue);
        break;
    case MoneyType::Keys:
        held = profile->KeysNumber;
        break;
    default:
        return MoneyStatus::MoneyTypeDoesNotExist;
    }
    // Holding exactly the price is enough: 80 held against 80 asked is a Success.
    return held < price.Count ? MoneyStatus::NotEnoughMoney : MoneyStatus::Success;
}

MoneyStatus ProfileManager::SpendMoney(const Price& price) {
    // The decision is made before anything changes, and types that cannot be paid with end here,
    // so the switch below needs no default.
    const MoneyStatus status = HasEnoughMoney(price);
    if (status != MoneyStatus::Success) {
        OnPaymentRefused.Raise();
        return status;
    }
    // Success is returned only with a loaded profile, so the pointer is not null here.
    ProfileData& profile = *mutableData();
    switch (price.Type) {
    case MoneyType::Keys:
        profile.KeysNumber = SaturatingSub(profile.KeysNumber, price.Count);
        saveAndAnnounce();
        onPurchase.Raise();
        OnMissionProgress.Raise(QuestType::UseKeys, price.Count, {});
        break;
    case MoneyType::Details: {
        // Takes from the same car's entry that HasEnoughMoney counted. Unlike keys and coins,
        // details report no mission progress.
        int32_t& details = profile.DetailsNumber[DetailsKey(price.SubValue)];
        details = SaturatingSub(details, price.Count);
        saveAndAnnounce();
        onPurchase.Raise();
        break;
    }
    case MoneyType::Soft:
        profile.SoftMoneyNumber = SaturatingSub(profile.SoftMoneyNumber, price.Count);
        saveAndAnnounce();
        onPurchase.Raise();
        OnMissionProgress.Raise(QuestType::SpendCoins, price.Count, {});
        break;
    }
    return MoneyStatus::Success;
}

MoneyStatus ProfileManager::PurchaseCar(int id, const Price* price) {
    ProfileData* profile = loaded("PurchaseCar");
    if (!profile)
        return MoneyStatus::NotEnoughMoney;
    // Tested before the price, so an owned car succeeds even with a null price. Nothing is
    // charged, and the chosen car stays as it was.
    if (IsCarPurchased(id))
        return MoneyStatus::Success;
    if (!price)
        return MoneyStatus::MoneyTypeDoesNotExist;
    // The payment and the car are stored together.
    OneCommit commit;
    // A refusal leaves before the car is added, and since SpendMoney has then saved nothing, the
    // closing scope has no save of this purchase to write.
    const MoneyStatus status = SpendMoney(*price);
    if (status != MoneyStatus::Success)
        return status;
    // The payment's events have been raised before the car is added: callers refresh after a Success.
    profile = mutableData();
    // The pointer was fetched again because listeners have run since the first one was taken.
    profile->PurchasedCars.push_back(id);
    profile->ChosenCarId = id;
    // The payment has already raised the version once and this raises it again, but the settings
    // store is written only when the outermost OneCommit ends. Calling Save directly avoids a
    // second onUpdateProfile.
    Save(true);
    return MoneyStatus::Success;
}

} // namespace wr
