#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "game/profile/CarData.h"
#include "game/profile/Price.h"
#include "game/profile/ProfileData.h"
#include "game/profile/UpgradeInfo.h"

namespace wr {

// The outcome of a payment or of a price check.
enum class MoneyStatus : int32_t {
    Success = 0,
    NotEnoughMoney = 1,
    MoneyTypeDoesNotExist = 2,
};

// The owner of the player's profile and the only code that changes it. Every change is stored in the
// settings store at once (durably, before the operation returns; the saves of a purchase together, see
// OneCommit), uploaded to the game backend 1 s of
// game time after the last save while signed in, and announced through onUpdateProfile; payments also
// raise onPurchase. All operations are static and run on the main thread.
//
// The component (one, on an object that survives scene loads) runs the upload check after every frame's
// updates. Operations need a loaded profile (Load, or the first Save): before it they log an error and
// change nothing.
class ProfileManager : public Component {
public:
    // The live component, or null.
    static inline PerWorld<ProfileManager*> Instance{nullptr};
    // Raised after a change that screens must redraw.
    static inline Event<> onUpdateProfile;
    // Raised after a payment with keys, details or coins.
    static inline Event<> onPurchase;
    // An operation that counts towards missions was made: the mission kind, the amount and the name it
    // concerns (the single-use product; empty for none). The mission tracking listens.
    static inline Event<QuestType, int, std::string_view> OnMissionProgress;
    // A payment was refused for want of money of the price's kind.
    static inline Event<> OnPaymentRefused;
    // Set when loading has finished (the backend answer included, when signed in).
    static inline PerWorld<bool> Initialized{false};

    // The profile in use, read-only; null before the first load. It changes only through the operations
    // below.
    static const ProfileData* Data();

    // --- Reading ---

    // Coins for Soft; 0 for every other type.
    static int GetMoney(MoneyType type);
    static int GetKeysNumber();
    static int GetChestsNumber();
    static int GetHighScore();
    // Details of the car: 0 when none are held.
    static int GetDetails(int carId);
    // The car driven: ChosenCarId, or GameData.StartCarId while the catalogue does not know ChosenCarId
    // (the stored id is kept).
    static int GetCurrentCarId();
    static bool IsCarPurchased(int id);
    // The car's base power-up durations; null for an unknown car.
    static const CarUpgrade* GetUpgrades(int carId);
    // The level the upgrade reads as: the stored level, 0 for a name the profile does not hold (or a
    // negative level), the top level of the upgrade's table for a level beyond it.
    static UpgradeProgress GetUpgradeInfo(const std::string& name);
    // The price of the upgrade's next level (check IsBonusMaxed first).
    static const UpgradeLevelInfo& GetUpgradePrice(const std::string& name);
    // Whether the upgrade's table has no further level.
    static bool IsBonusMaxed(const std::string& name);
    // The upgrade's effect for the car driven: its base duration (seconds; 0 for "keys") plus the value
    // of the upgrade's level (nothing for an upgrade without a table).
    static float GetBonusInfo(const std::string& name);
    // Stock of the single-use item; 0 for a name the profile does not hold.
    static int GetSingleUse(const std::string& product);
    // The active mission pack; null when none. Its counters change through TriggerQuest and
    // ResetSingleGameQuests.
    static const QuestsLevel* GetActiveQuests();
    static int GetCompletedQuestsPack();
    // The run's base score factor: the mission level.
    static int GetBaseScoreFactor();
    static bool GetDoubleCoinsBonus();
    static bool IsAdsDisabled();

    // --- Changing (each saves, then raises onUpdateProfile, unless said otherwise) ---

    // Counts, money and the version saturate at the limits of their fields instead of overflowing.

    // Adds coins for Soft; other types change nothing but still save and announce.
    static void AddMoney(int number, MoneyType type);
    static void AddKeys(int number);
    static void AddChests(int number);
    static void AddDetails(int number, int carId);
    static void AddSingleUse(const std::string& product, int count);
    // Makes the car owned (once); does not choose it.
    static void AddCar(int id);
    // Chooses an owned car; saves without raising the version and announces nothing.
    static void SetCurrentCar(int id);
    // Raises the best score; a value not above it does nothing at all.
    static void SetHighScore(int value);
    static void ActivateDoubleCoinsBonus();
    static void DisableAds();
    static void IncrementCompletedQuestsPack();
    // Makes a copy of the pack active, or none for null.
    static void SetActiveQuests(const QuestsLevel* questsLevel);
    // Raises the upgrade by one level up to GameData.MaxUpgradeLevel (a name not held is added at level 1);
    // saves but announces nothing.
    static void UpgradeDetail(const std::string& name);
    // Takes one item from the stock, in memory only (the next save stores it; no event); false when none
    // is held.
    static bool SpendSingleUse(const std::string& product);
    // Advances the mission at `index` of the active pack by count (QuestData::Trigger), in memory only:
    // the next save stores it; no event. True when the mission is complete after it; false, changing
    // nothing, when the active pack has no such mission.
    static bool TriggerQuest(size_t index, int count);
    // Sets the incomplete single-run missions of the active pack back to 0, in memory only (the next save
    // stores it); no event.
    static void ResetSingleGameQuests();
    // Pays keys; false, changing nothing, when fewer are held. Raises onPurchase after onUpdateProfile.
    static bool SpendKey(int number);
    // Takes one chest to open; false when none is held.
    static bool SpendChest();
    // Pays the price; a refusal plays the error sound and changes nothing.
    static MoneyStatus SpendMoney(const Price& price);
    // Buys and chooses the car; an owned car costs nothing, a missing price is MoneyTypeDoesNotExist.
    // Only the payment's events are raised: callers refresh after a Success.
    static MoneyStatus PurchaseCar(int id, const Price* price);
    // Whether the price can be paid; changes nothing.
    static MoneyStatus HasEnoughMoney(const Price& price);

    // --- Persistence and sync ---

    // Settings-store key of the stored profile.
    static constexpr const char* SettingsKey = "ProfileData";
    // Settings-store key where a stored profile text that could not be read is kept for recovery.
    static constexpr const char* UnreadableKey = "ProfileData.unreadable";
    // Settings-store key where a backend profile copy that could not be read is kept for recovery.
    static constexpr const char* UnreadableBackendKey = "PlayerData.unreadable";
    // Backend user-data key of the profile copy.
    static constexpr const char* BackendKey = "PlayerData";
    // Seconds of game time without a save before the profile is uploaded.
    static constexpr double UploadQuietSeconds = 1.0;

    // Stores the profile (creating a default one when none is loaded), raising its version first when
    // asked, and schedules an upload. Inside a OneCommit the store is written once, when it ends.
    static void Save(bool incVersion);

    // The saves of one operation that pays and delivers (a car, an upgrade level, a shop item), committed
    // together: while one is open, saves change the profile, its version and the pending upload as they
    // always do and raise their events at once, but the settings store is written when the outermost one
    // ends. A process killed in between finds the profile from before the operation, never paid for and
    // not delivered. Open one on the stack around the operation; they nest.
    class OneCommit {
    public:
        OneCommit();
        ~OneCommit();
        OneCommit(const OneCommit&) = delete;
        OneCommit& operator=(const OneCommit&) = delete;
    };
    // Loads the profile at start-up: the local copy at once, then, when signed in, the backend copy,
    // keeping the one with the higher version. Initialized is set when this has finished.
    static void Load();
    // The stored local profile, checked (CheckStored, each warning logged), or a default one when there is
    // none or it cannot be read.
    static ProfileData LoadFromLocal();
    // The check of a stored profile when it is taken into use. Counts that cannot be negative (keys, coins,
    // chests, details, single-use stocks, upgrade levels, mission counters, the best score) are raised to
    // 0 and a mission level below 1 to 1. A chosen car that is not owned (or no owned car at all) becomes
    // the start car, owned. Kept as stored, and read as GetUpgradeInfo and GetCurrentCarId
    // say: absent upgrades, levels beyond their tables, upgrade and single-use names that nothing knows,
    // car ids that the catalogue does not know. One warning for each case, naming the member by its path
    // ("Upgrades.magnet.Level: ..."); the entries of a map case past the tenth are counted in one more.
    static std::vector<std::string> CheckStored(ProfileData& profile);
    // Whether the profile was made under an older layout (CreatedVersion below ProfileData::CurrentVersion;
    // a text without the member reads as 0), which the game does not use: then its `text` is kept under the
    // settings key `keptKey` for recovery, with a warning naming `source`, and the caller replaces it.
    static bool KeepAsideIfOlderLayout(const ProfileData& profile, std::string_view text, const char* source,
                                       const char* keptKey);
    // A new player's profile.
    static ProfileData ResetToDefault();
    // Settings-store key of the highest score the backend confirmed for the statistic "Score" (the
    // board keeps each player's maximum): what the leaderboard is known to hold.
    static constexpr const char* ConfirmedScoreKey = "Score.confirmed";

    // Sends a finished run's score as the backend statistic "Score"; a confirmed report may send the best
    // score after it (ReportBestScore).
    static void UpdatePlayerScore(int score);
    // Sends the best score as the statistic "Score" when it is above what the board confirmed, so that a
    // best made while the backend was away reaches the leaderboard. Called when the backend answers: a
    // sign-in, the profile load, a confirmed upload or score report. Does nothing while signed out, while
    // a score report is on its way, or without a profile; a failure is logged and waits for the next
    // such call.
    static void ReportBestScore();

    // An upload is pending.
    static bool UploadPending() { return request.Get(); }
    // Uploads of the profile that the backend confirmed in this application run.
    static inline PerWorld<int> Uploads{0};
    // Uploads of the profile that failed (refused by the backend or lost on the way) in this application
    // run; an upload dropped while signed out is not counted.
    static inline PerWorld<int> UploadsFailed{0};

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    // The loaded profile, for the operations to change; null before the first load.
    static ProfileData* mutableData();
    // The loaded profile; null with an error logged when there is none yet.
    static ProfileData* loaded(const char* operation);
    // Saves with the version raised and raises onUpdateProfile.
    static void saveAndAnnounce();
    // Replaces a profile of an older layout by a default one (saved without a version rise), keeping the
    // text it was read from under `keptKey`.
    static void applyVersionGate(std::string_view text, const char* source, const char* keptKey);
    // The same for the local copy: its stored text is kept under UnreadableKey.
    static void applyVersionGateToLocal();
    // Runs CheckStored on a stored copy and logs its warnings, each after `source` and a space.
    static void checkAndLog(ProfileData& profile, const char* source);
    static void uploadIfDue();
    // The score the board confirmed (ConfirmedScoreKey), raised to `score` when below it.
    static int confirmedScore();
    static void confirmScore(int score);

    // Writes the profile to the settings store.
    static void store(const ProfileData& profile);

    static inline PerWorld<std::optional<ProfileData>> data{};
    // Open OneCommit scopes, and whether a save waits for the outermost one to end.
    static inline PerWorld<int> commitDepth{0};
    static inline PerWorld<bool> commitPending{false};
    static inline PerWorld<bool> request{false};
    static inline PerWorld<double> requestTime{0.0};
    // Score reports sent and not yet answered.
    static inline PerWorld<int> scoreReportsInFlight{0};
};

} // namespace wr
