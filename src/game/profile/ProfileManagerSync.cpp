// The profile's persistence: the settings-store copy, the backend copy, the debounced upload and the
// score statistic.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/Saturating.h"
#include "platform/GameBackend.h"

namespace wr {

void ProfileManager::Awake() {
    // The newest component to wake takes over Instance. The root of the hierarchy is what gets
    // marked to outlive a world change, so this component stays alive together with its parents.
    Instance = this;
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
}

void ProfileManager::OnDestroy() {
    // Another component may have taken over Instance since this one woke, and destroying the older
    // one must not clear the newer pointer.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void ProfileManager::LateUpdate() {
    uploadIfDue();
}

ProfileData ProfileManager::ResetToDefault() {
    ProfileData profile = ProfileData::CreateDefault(GameData::Instance->StartCarId);
    Log::Info("InGame: DefaultStart");
    return profile;
}

// Writes the profile to the settings store at once, or at the end of an open OneCommit, and only
// requests the upload, which uploadIfDue sends later. With no profile loaded, a default one is
// created and saved.
void ProfileManager::Save(bool incVersion) {
    std::optional<ProfileData>& profile = data.Get();
    if (!profile)
        profile = ResetToDefault();
    // Load compares this number to choose between the local and the backend copy, so a change that
    // must win there has to raise it. At the type's maximum it stays put instead of wrapping to a
    // negative number, which would lose every comparison.
    if (incVersion)
        profile->version = SaturatingAdd(profile->version, 1);
    if (commitDepth.Get() > 0)
        commitPending = true;
    else
        store(*profile);
    // Each save restarts the quiet time, so a burst of saves ends in one upload of the final
    // state.
    request = true;
    requestTime = Time::GameTime();
}

void ProfileManager::store(const ProfileData& profile) {
    // The settings store commits with a full sync: the profile is on disk when this returns.
    Settings::SetString(SettingsKey, profile.ToJson());
}

ProfileManager::OneCommit::OneCommit() {
    ++commitDepth.Get();
}

// Only the outermost scope writes. With two nested scopes and three saves, the inner destructor
// lowers the depth from 2 to 1 and returns; the outer one reaches 0 and stores the profile once,
// as it stands at that moment.
ProfileManager::OneCommit::~OneCommit() {
    if (--commitDepth.Get() > 0 || !commitPending.Get())
        return;
    commitPending = false;
    if (const std::optional<ProfileData>& profile = data.Get())
        store(*profile);
}

ProfileData ProfileManager::LoadFromLocal() {
    const StoredString stored = Settings::ReadString(SettingsKey);
    if (stored.Failed()) {
        // The store keeps the unreadable value and refuses to overwrite it: this session's saves fail.
        Log::Error("The stored ProfileData cannot be read (" + stored.Error +
                   "): the game runs on a default profile and leaves the stored one as it is");
        return ResetToDefault();
    }
    // A missing value and an empty text both mean that there is no profile yet, so they lead to a
    // default one without touching UnreadableKey.
    const std::string text = stored.Value.value_or("");
    if (!text.empty()) {
        std::string error;
        if (auto profile = ProfileData::FromJson(text, &error)) {
            checkAndLog(*profile, SettingsKey);
            return std::move(*profile);
        }
        Log::Error("Error while parsing ProfileData " + error);
        // The next save overwrites the stored text; keep it where the player's progress can be recovered.
        Settings::SetString(UnreadableKey, text);
        Log::Warning(std::string("The unreadable profile text is kept under the settings key ") +
                     UnreadableKey);
    }
    return ResetToDefault();
}

void ProfileManager::checkAndLog(ProfileData& profile, const char* source) {
    for (const std::string& warning : CheckStored(profile))
        Log::Warning(std::string(source) + " " + warning);
}

// Returns true when the caller has to replace the profile. The text is kept exactly as it was
// received, not written again from the parsed profile, so whatever the parser ignored or adjusted
// is still in it.
bool ProfileManager::KeepAsideIfOlderLayout(const ProfileData& profile, std::string_view text,
                                            const char* source, const char* keptKey) {
    if (profile.CreatedVersion >= ProfileData::CurrentVersion)
        return false;
    Settings::SetString(keptKey, text);
    Log::Warning(
        std::string(source) + " was made under an older profile layout (CreatedVersion " +
        (profile.CreatedVersion == 0 ? std::string("0 or missing") : std::to_string(profile.CreatedVersion)) +
        ", this game writes " + std::to_string(ProfileData::CurrentVersion) +
        "): a default profile replaces it, and its text is kept under the settings key " + keptKey);
    return true;
}

// The old text must be put aside before Save, which writes the default profile over SettingsKey
// and requests an upload that replaces the backend copy.
void ProfileManager::applyVersionGate(std::string_view text, const char* source, const char* keptKey) {
    if (data->has_value() && KeepAsideIfOlderLayout(**data, text, source, keptKey)) {
        data = ResetToDefault();
        Save(false);
    }
}

void ProfileManager::applyVersionGateToLocal() {
    // The text is read from the store at this point, so it reflects writes made after
    // LoadFromLocal.
    applyVersionGate(Settings::GetString(SettingsKey), SettingsKey, UnreadableKey);
}

// The local profile is in place before the backend is asked, so the game can use and save it while
// the request runs. Initialized is set only once the outcome is known: not signed in, answered or
// failed.
void ProfileManager::Load() {
    data = LoadFromLocal();
    IGameBackend& backend = *GameBackend::Instance;
    if (!backend.IsSignedIn()) {
        Log::Error("The game backend client is not signed in: the profile stays on this device");
        applyVersionGateToLocal();
        Initialized = true;
        return;
    }
    backend.GetUserData(
        {BackendKey},
        [](const std::map<std::string, UserDataRecord>& result) {
            // The local copy is the profile in use, with any change saved since the request.
            auto found = result.find(BackendKey);
            bool remoteWon = false;
            if (found != result.end() && !found->second.Value.empty()) {
                std::string error;
                if (auto remote = ProfileData::FromJson(found->second.Value, &error)) {
                    std::optional<ProfileData>& local = data.Get();
                    // Only a strictly higher version replaces the local profile: remote 9 beats
                    // local 7, while 9 against 9 keeps the local one.
                    if (!local || remote->version > local->version) {
                        checkAndLog(*remote, BackendKey);
                        // This changes the profile in memory only; the settings store receives it
                        // with the next Save.
                        local = std::move(*remote);
                        remoteWon = true;
                    }
                } else {
                    // The next upload replaces the backend copy; keep its text on the device.
                    Log::Error("Error while parsing the backend PlayerData " + error);
                    Settings::SetString(UnreadableBackendKey, found->second.Value);
                }
            }
            // The gate has to keep the text that the profile in use came from, so the winner
            // decides both the text and the key it is kept under.
            if (remoteWon)
                applyVersionGate(found->second.Value, BackendKey, UnreadableBackendKey);
            else
                applyVersionGateToLocal();
            Initialized = true;
            // Called after the winner is settled, so the score compared with the confirmed one is
            // that of the profile in use.
            ReportBestScore();
        },
        [](const BackendError& error) {
            Log::Error("Error while loading player data: " + error.Report);
            Initialized = true;
        });
}

void ProfileManager::uploadIfDue() {
    if (!request.Get())
        return;
    if (!(Time::GameTime() - requestTime.Get() > UploadQuietSeconds))
        return;
    // Cleared before sending, so one request gives at most one upload, while a Save made during
    // the upload sets it again and leads to another.
    request = false;
    const ProfileData* profile = Data();
    if (!profile)
        return;
    std::map<std::string, std::string> userData{{BackendKey, profile->ToJson()}};
    IGameBackend& backend = *GameBackend::Instance;
    if (!backend.IsSignedIn())
        return;
    backend.UpdateUserData(
        userData,
        [] {
            Uploads = Uploads + 1;
            Log::Info("Save profile data");
            // A best score whose earlier report failed is still above the confirmed one, so it
            // gets another try here.
            ReportBestScore();
        },
        [](const BackendError& error) {
            UploadsFailed = UploadsFailed + 1;
            Log::Error("Error while saving player data: " + error.Report);
        });
}

int ProfileManager::confirmedScore() {
    return Settings::GetInt(ConfirmedScoreKey, 0);
}

void ProfileManager::confirmScore(int score) {
    // The confirmed score never goes down: with 500 stored, a late confirmation of 300 changes
    // nothing.
    if (score > confirmedScore())
        Settings::SetInt(ConfirmedScoreKey, score);
}

// Sends the given score without comparing it with the confirmed one or waiting for other reports;
// ReportBestScore does both.
void ProfileManager::UpdatePlayerScore(int score) {
    scoreReportsInFlight = scoreReportsInFlight + 1;
    GameBackend::Instance->UpdatePlayerStatistics(
        {StatisticUpdate{"Score", score}},
        [score] {
            // The count must drop before ReportBestScore runs, since that returns while a report
            // is in flight.
            scoreReportsInFlight = scoreReportsInFlight - 1;
            confirmScore(score);
            Log::Info("Complete");
            ReportBestScore();
        },
        [](const BackendError& error) {
            scoreReportsInFlight = scoreReportsInFlight - 1;
            Log::Error(error.Report);
        });
}

void ProfileManager::ReportBestScore() {
    const ProfileData* profile = Data();
    if (!profile || scoreReportsInFlight.Get() > 0)
        return;
    const int best = profile->HighScore;
    const int confirmed = confirmedScore();
    // With a best of 1200 and 900 confirmed, 1200 is sent; once confirmed, 1200 <= 1200 stops
    // further reports.
    if (best <= confirmed)
        return;
    IGameBackend& backend = *GameBackend::Instance;
    if (!backend.IsSignedIn())
        return;
    Log::Info("Sending the best score " + std::to_string(best) + " to the leaderboard, which confirmed " +
              std::to_string(confirmed));
    // Raised before the call, so that a reply arriving at once finds the count already including
    // this report.
    scoreReportsInFlight = scoreReportsInFlight + 1;
    backend.UpdatePlayerStatistics(
        {StatisticUpdate{"Score", best}},
        [best] {
            scoreReportsInFlight = scoreReportsInFlight - 1;
            confirmScore(best);
            Log::Info("Complete");
        },
        [](const BackendError& error) {
            scoreReportsInFlight = scoreReportsInFlight - 1;
            Log::Error("Error while sending the best score: " + error.Report);
        });
}

} // namespace wr
