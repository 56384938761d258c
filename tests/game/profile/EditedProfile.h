#pragma once

#include <functional>

#include "engine/Settings.h"
#include "game/profile/ProfileManager.h"

namespace wr::test {

// Sets up a profile state that no operation makes (a perk taken back, a lower best score, a stock
// emptied): the profile in use (a default one before the first load), changed by `edit`, is stored under
// the settings key and loaded again, as at a program start with that stored profile.
inline void LoadEditedProfile(const std::function<void(ProfileData&)>& edit) {
    ProfileData profile = ProfileManager::Data() ? *ProfileManager::Data() : ProfileManager::ResetToDefault();
    edit(profile);
    Settings::SetString(ProfileManager::SettingsKey, profile.ToJson());
    ProfileManager::Load();
}

} // namespace wr::test
