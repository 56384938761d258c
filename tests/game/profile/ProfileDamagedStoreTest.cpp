// A settings store damaged on disk: the saved profile is found again, and a profile that cannot be read
// is never replaced by a default one.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "engine/StoreTools.h"

namespace wr {
namespace {

using test::DatabasePages;
using test::ProfileWorld;

constexpr int Fillers = 40;

std::string fillerKey(int i) {
    return "Filler" + std::to_string(i);
}

// A profile of 651 coins (100 to start with and 551 earned) saved by the game, then other values written
// after it, enough of them that the table spans many pages and the profile's page is one of the first.
void saveProfileAndMore(const std::filesystem::path& dir) {
    {
        ProfileWorld world(nullptr, SettingsStore::Open(dir));
        ProfileManager::Load();
        ProfileManager::AddMoney(551, MoneyType::Soft);
        ASSERT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->SoftMoneyNumber, 651);
    }
    auto store = SettingsStore::Open(dir);
    for (int i = 0; i < Fillers; ++i)
        store->SetString(fillerKey(i), std::string(1500, char('a' + i % 26)));
}

struct Damage {
    const char* name;
    std::function<void(DatabasePages&, size_t profilePage)> apply;
    // Some of the values written after the profile are lost with the damage; the last of them is kept.
    bool losesValues;
    bool keepsTheLast;
};

TEST(ProfileDamagedStoreTest, TheSavedProfileIsFoundAgainInADamagedStore) {
    const Damage damages[] = {
        {"a flipped byte in the index page",
         [](DatabasePages& pages, size_t) {
             const auto index = pages.OfKind(DatabasePages::IndexLeaf, ProfileManager::SettingsKey);
             ASSERT_EQ(index.size(), 1u);
             pages.FlipByte(index[0], ProfileManager::SettingsKey);
         },
         false, true},
        {"a truncation in mid-page",
         [](DatabasePages& pages, size_t profilePage) {
             pages.TruncateInside(std::max(profilePage + 1, pages.Count() / 2 + 1));
         },
         true, false},
        {"a zeroed page",
         [](DatabasePages& pages, size_t profilePage) {
             // A page of values in the middle of the table: the values after it are read as well.
             const auto leaves = pages.OfKind(DatabasePages::TableLeaf);
             ASSERT_GE(leaves.size(), 4u);
             const size_t page = leaves[leaves.size() / 2];
             ASSERT_NE(page, profilePage);
             pages.Zero(page);
         },
         true, true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::TempDir dir;
        saveProfileAndMore(dir.Path());
        const auto file = dir.Path() / SettingsStore::FileName;
        ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal")) << "the store was closed cleanly";
        DatabasePages pages(file);
        const auto profilePages = pages.OfKind(DatabasePages::TableLeaf, "SoftMoneyNumber");
        ASSERT_EQ(profilePages.size(), 1u);
        damage.apply(pages, profilePages[0]);
        const std::string damaged = test::ReadFile(file);

        Log::Clear();
        auto store = SettingsStore::Open(dir.Path());
        ASSERT_NE(store, nullptr);
        // The damaged file is kept whole, under a name the log gives.
        const auto aside = test::OnlyFileStartingWith(dir.Path(), "settings.db.damaged-");
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(test::ReadFile(aside), damaged);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "is damaged"));
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "kept as " + aside.string()));

        int fillersKept = 0;
        for (int i = 0; i < Fillers; ++i)
            fillersKept += store->HasKey(fillerKey(i)) ? 1 : 0;
        EXPECT_EQ(fillersKept < Fillers, damage.losesValues) << fillersKept << " values kept";
        EXPECT_GT(fillersKept, Fillers / 3);
        EXPECT_EQ(store->HasKey(fillerKey(Fillers - 1)), damage.keepsTheLast);

        // The game goes on with the profile it had saved.
        ProfileWorld world(nullptr, std::move(store));
        ProfileManager::Load();
        EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 651);
        EXPECT_FALSE(Log::Contains("InGame: DefaultStart"));
        ProfileManager::AddMoney(9, MoneyType::Soft);
        EXPECT_EQ(Settings::Store()->WriteErrors(), 0u);
        EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->SoftMoneyNumber, 660);
    }
}

// A read that fails after the store has opened: the game runs on a default profile, and its saves fail
// (and are counted) instead of replacing the stored one.
TEST(ProfileDamagedStoreTest, AProfileThatCannotBeReadIsNotReplacedByADefaultOne) {
    test::TempDir dir;
    saveProfileAndMore(dir.Path());
    auto store = SettingsStore::Open(dir.Path());
    // Another connection saves the profile again, and the page it wrote is damaged.
    test::ExecSql(dir.Path() / SettingsStore::FileName,
                  "UPDATE settings SET value = value || ' ' WHERE key = 'ProfileData'");
    test::ZeroWalFrameHolding(dir.Path() / "settings.db-wal", "SoftMoneyNumber");

    ProfileWorld world(nullptr, std::move(store));
    ProfileManager::Load();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "The stored ProfileData cannot be read"));
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), ProfileData::CreateDefault(1).SoftMoneyNumber);
    ProfileManager::AddMoney(5, MoneyType::Soft);
    EXPECT_EQ(Settings::Store()->WriteErrors(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Settings store cannot write \"ProfileData\""));
}

} // namespace
} // namespace wr
