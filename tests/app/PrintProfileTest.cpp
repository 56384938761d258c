#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/PrintProfile.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "game/profile/ProfileManager.h"

namespace wr {
namespace {

// Opens the store anew for each read. An empty result means that the key holds nothing or that the
// store did not open.
std::string storedText(const test::TempDir& dir, const char* key) {
    auto store = SettingsStore::Open(dir.Path());
    return store ? store->GetString(key) : "";
}

TEST(PrintProfileTest, PrintsTheStoredProfileOrTheDefaultTheGameWouldStartWith) {
    test::TempDir dir;
    std::string error;

    // Nothing stored: a new player's profile, logged as the game logs it.
    auto fresh = LoadStoredProfileJson(dir.Path(), error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "InGame: DefaultStart"));
    EXPECT_TRUE(nlohmann::json::parse(*fresh).contains("SoftMoneyNumber"));
    EXPECT_EQ(storedText(dir, ProfileManager::SettingsKey), "") << "printing stores nothing";

    // A stored profile comes out in its stored form.
    auto stored = nlohmann::ordered_json::parse(*fresh);
    stored["SoftMoneyNumber"] = 1234;
    stored["version"] = 9;
    SettingsStore::Open(dir.Path())->SetString(ProfileManager::SettingsKey, stored.dump());
    auto printed = LoadStoredProfileJson(dir.Path(), error);
    ASSERT_TRUE(printed) << error;
    EXPECT_EQ(*printed, stored.dump());
    EXPECT_FALSE(Log::Contains("InGame: DefaultStart"));

    // Text that does not parse: the default, with the parse error, and the text kept aside.
    SettingsStore::Open(dir.Path())->SetString(ProfileManager::SettingsKey, "{\"SoftMoneyNumber\": ");
    auto unreadable = LoadStoredProfileJson(dir.Path(), error);
    ASSERT_TRUE(unreadable) << error;
    EXPECT_EQ(*unreadable, *fresh);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Error while parsing ProfileData "));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "InGame: DefaultStart"));
    EXPECT_EQ(storedText(dir, ProfileManager::UnreadableKey), "{\"SoftMoneyNumber\": ");
    EXPECT_EQ(storedText(dir, ProfileManager::SettingsKey), "{\"SoftMoneyNumber\": ") << "left as it was";

    // A profile without CreatedVersion is one the game replaces: the default is printed, with a warning,
    // and the text is kept aside but left in place.
    Log::Clear();
    stored.erase("CreatedVersion");
    SettingsStore::Open(dir.Path())->SetString(ProfileManager::SettingsKey, stored.dump());
    auto older = LoadStoredProfileJson(dir.Path(), error);
    ASSERT_TRUE(older) << error;
    EXPECT_EQ(*older, *fresh);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "CreatedVersion 0 or missing"));
    EXPECT_EQ(storedText(dir, ProfileManager::UnreadableKey), stored.dump());
    EXPECT_EQ(storedText(dir, ProfileManager::SettingsKey), stored.dump());
}

TEST(PrintProfileTest, AStoreThatCannotOpenIsAnError) {
    std::string error;
    // Directories cannot be created under /proc, even by root, so opening fails for any user.
    EXPECT_FALSE(LoadStoredProfileJson("/proc/wallride-cannot-be-here", error));
    EXPECT_NE(error.find("/proc/wallride-cannot-be-here"), std::string::npos);
}

} // namespace
} // namespace wr
