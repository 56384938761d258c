// Kills a process that saves profiles as fast as it can, at random moments, and checks after every kill
// that the stored profile is a whole one and holds every save that had returned.
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ProfileFixture.h"

namespace wr {
namespace {

constexpr const char* ProfileMembers[] = {"CreatedVersion",    "version",       "ChosenCarId",
                                          "PurchasedCars",     "KeysNumber",    "SoftMoneyNumber",
                                          "ChestsNumber",      "DetailsNumber", "Upgrades",
                                          "SingleUseProducts", "ActiveQuests",  "CompletedPacksOfQuests",
                                          "doubleCoinsBonus",  "HighScore",     "AdsOff"};

// A pack large enough that profiles with and without it differ in size by several pages.
QuestsLevel bigPack() {
    QuestsLevel pack;
    pack.level = 3;
    for (int i = 0; i < 120; ++i)
        pack.quests.push_back(QuestData{QuestType::DriveMeters, 500 + i, 0,
                                        "mission_text_" + std::to_string(i), i % 2 ? "nitro" : "", i % 3 == 0,
                                        i});
    return pack;
}

// The child: loads the stored profile and saves changes in a loop, writing the stored version to the
// pipe after each save has returned. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& storeDir, int ackFd) {
    Log::SetEcho(false);
    {
        WorldOptions options;
        options.Settings = SettingsStore::Open(storeDir);
        World world(std::move(options));
        ProfileManager::Load();
        const QuestsLevel pack = bigPack();
        for (int i = 0;; ++i) {
            switch (i % 3) {
            case 0:
                ProfileManager::SetActiveQuests(ProfileManager::GetActiveQuests() ? nullptr : &pack);
                break;
            case 1:
                ProfileManager::AddDetails(1, i % 60);
                break;
            default:
                ProfileManager::AddMoney(7, MoneyType::Soft);
                break;
            }
            const int64_t version = ProfileManager::Data()->version;
            if (write(ackFd, &version, sizeof version) != sizeof version)
                break;
        }
    }
    _exit(1);
}

// The last version the child acknowledged, or -1 when it acknowledged none.
int64_t lastAcknowledged(int fd) {
    int64_t last = -1;
    int64_t value = 0;
    while (read(fd, &value, sizeof value) == sizeof value)
        last = value;
    return last;
}

int killCount() {
    const char* value = std::getenv("WALLRIDE_DURABILITY_KILLS");
    return value && std::atoi(value) > 0 ? std::atoi(value) : 200;
}

TEST(ProfileDurabilityTest, AKilledGameKeepsAWholeProfileWithEverySaveThatReturned) {
    test::TempDir storeDir;
    std::mt19937 random(20261223);
    const int kills = killCount();
    int64_t stored = 0; // version on disk after the previous kill
    int killedWhileSaving = 0;

    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveForever(storeDir.Path(), fds[1]);
        }
        close(fds[1]);

        // Most kills land while saves are running; some during start-up and the first load.
        if (k % 10 != 0) {
            pollfd ready{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the child never saved";
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 2000)(random));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        const int64_t acknowledged = lastAcknowledged(fds[0]);
        close(fds[0]);

        auto store = SettingsStore::Open(storeDir.Path());
        ASSERT_NE(store, nullptr);
        const std::string text = store->GetString(ProfileManager::SettingsKey);
        if (text.empty()) {
            // Killed before its first save ever reached the store.
            ASSERT_EQ(stored, 0) << "kill " << k << ": the stored profile vanished";
            ASSERT_EQ(acknowledged, -1);
            continue;
        }
        std::string error;
        auto profile = ProfileData::FromJson(text, &error);
        ASSERT_TRUE(profile.has_value()) << "kill " << k << ": " << error << "\n" << text;
        const auto json = nlohmann::ordered_json::parse(text);
        for (const char* member : ProfileMembers)
            ASSERT_TRUE(json.contains(member)) << "kill " << k << ": no " << member;
        ASSERT_EQ(profile->Upgrades.size(), 6u);

        // Nothing that was saved is lost: at least the last returned save, at most one more in flight.
        ASSERT_GE(profile->version, stored) << "kill " << k;
        if (acknowledged >= 0) {
            ++killedWhileSaving;
            ASSERT_GE(profile->version, acknowledged) << "kill " << k << ": a returned save was lost";
            ASSERT_LE(profile->version, acknowledged + 1) << "kill " << k;
        }
        stored = profile->version;
    }
    EXPECT_GT(killedWhileSaving, kills / 2);
    EXPECT_GT(stored, int64_t(kills));
    RecordProperty("Kills", kills);
    RecordProperty("Saves", int(stored));
}

} // namespace
} // namespace wr
