#include "app/PrintProfile.h"

#include <memory>
#include <utility>

#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ProfileManager.h"

namespace wr {

std::optional<std::string> LoadStoredProfileJson(const std::filesystem::path& dataDir, std::string& error) {
    WorldOptions options;
    options.Seed = 1;
    SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Failed;
    options.Settings = SettingsStore::Open(dataDir, &status);
    if (!options.Settings) {
        error = status == SettingsStore::OpenStatus::Locked
                    ? "the data folder " + dataDir.string() + " is in use by a running game; close it first"
                    : "cannot open the settings store in " + dataDir.string();
        return std::nullopt;
    }
    // A world of its own, with no scene: only the configuration's start car is read (for a default).
    World world(std::move(options));
    const ProfileData profile = ProfileManager::LoadFromLocal();
    // A profile of an older layout is not what the game would start with: it starts a default one.
    if (ProfileManager::KeepAsideIfOlderLayout(profile, Settings::GetString(ProfileManager::SettingsKey),
                                               ProfileManager::SettingsKey, ProfileManager::UnreadableKey))
        return ProfileManager::ResetToDefault().ToJson();
    return profile.ToJson();
}

} // namespace wr
