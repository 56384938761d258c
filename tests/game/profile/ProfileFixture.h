#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "engine/World.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/ProfileManager.h"
#include "support/FakeGameBackend.h"

namespace wr::test {

// Small configuration assets for the profile tests: three cars with their own power-up durations, the
// six upgrade tables and a chest table.
inline void WriteProfileAssets(const TempDir& dir) {
    dir.Write("Data/GameData.json", R"({"StartCarId": 1, "MaxUpgradeLevel": 7})");
    dir.Write("Data/CarsData.json", R"({
        "CarsOrder": [1, 2, 3],
        "Cars": [
            {"id": 1, "upgrades": {"magnetSeconds": 5, "shieldSeconds": 4, "nitroSeconds": 3,
                                   "scoreMultiplayerSeconds": 6, "coinsMultiplayerSeconds": 7},
             "price": {"Count": 0, "Type": "Soft"}},
            {"id": 2, "upgrades": {"magnetSeconds": 10}, "price": {"Count": 60, "Type": "Soft"}},
            {"id": 3, "upgrades": {"magnetSeconds": 1}, "price": {"Count": 3, "Type": "Details", "SubValue": 3}}
        ]})");
    // "magnet" has three levels; "nitro" nine (beyond MaxUpgradeLevel 7); "keys" counts continues.
    dir.Write("Data/ContentData.json", R"({
        "UpgradesInfo": [
            {"Name": "magnet", "LevelsInfo": [{"Value": 0}, {"Count": 100, "Type": "Soft", "Value": 1.5},
                                              {"Count": 200, "Type": "Soft", "Value": 3}]},
            {"Name": "nitro", "LevelsInfo": [{"Value": 0}, {"Value": 1}, {"Value": 2}, {"Value": 3}, {"Value": 4},
                                             {"Value": 5}, {"Value": 6}, {"Value": 7}, {"Value": 8}]},
            {"Name": "shield", "LevelsInfo": [{"Value": 0}, {"Count": 50, "Value": 1}]},
            {"Name": "score_multiplayer", "LevelsInfo": [{"Value": 0.5}]},
            {"Name": "coins_multiplayer", "LevelsInfo": [{"Value": 0.25}]},
            {"Name": "keys", "LevelsInfo": [{"Value": 1}, {"Count": 5, "Type": "Keys", "Value": 2}, {"Value": 3}]}
        ]})");
}

// A fresh program start: a world over the small assets, optionally a fake backend, and the profile
// manager's object.
class ProfileWorld {
public:
    explicit ProfileWorld(std::shared_ptr<FakeGameBackend> backend = nullptr,
                          std::unique_ptr<SettingsStore> settings = nullptr)
        : previousRoot(Resources::Root()) {
        WriteProfileAssets(assets);
        WorldOptions options;
        options.ResourceRoot = assets.Path();
        options.Settings = std::move(settings);
        options.Seed = 5;
        world = std::make_unique<World>(std::move(options));
        Log::Clear();
        if (backend)
            GameBackend::Instance = std::move(backend);
        GameObject::Create("Profile").AddComponent<ProfileManager>();
    }
    ~ProfileWorld() {
        world.reset();
        Resources::SetRoot(previousRoot);
    }

    World& Get() { return *world; }

    // Frames of `seconds` each until the condition holds, at most `limit` frames.
    template <class F>
    bool FramesUntil(F condition, double seconds = 0.1, int limit = 200) {
        for (int i = 0; i < limit && !condition(); ++i)
            world->Frame(seconds);
        return condition();
    }

    // The stored local profile text.
    static std::string Stored() { return Settings::GetString(ProfileManager::SettingsKey); }
    static int64_t StoredVersion() {
        auto profile = ProfileData::FromJson(Stored());
        return profile ? profile->version : -1;
    }

private:
    TempDir assets;
    std::filesystem::path previousRoot;
    std::unique_ptr<World> world;
};

// Records the profile events, in order, as "update" and "purchase".
class ProfileEvents {
public:
    ProfileEvents()
        : update(ProfileManager::onUpdateProfile.Subscribe([this] { Seen.push_back("update"); })),
          purchase(ProfileManager::onPurchase.Subscribe([this] { Seen.push_back("purchase"); })) {}
    std::vector<std::string> Seen;

private:
    EventToken update;
    EventToken purchase;
};

} // namespace wr::test
