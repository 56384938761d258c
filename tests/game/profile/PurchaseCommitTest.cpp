// Kills the game at every durable write (each fsync or fdatasync) of a shopping sequence in the garage
// (a car, an upgrade level, a booster, a chest pack) and checks after every kill that the stored profile is
// one the game held between two frames: from before or after each purchase, never paid for and not
// delivered.
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/GameScene.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/ChestsItemUI.h"
#include "game/ui/ShopUI.h"
#include "game/ui/SingleUseItemUI.h"

namespace {

// The durable write at which this process kills itself (counted from 1), or 0 for never. Set only in the
// children of the test below; every other test of the binary syncs as usual.
int killAtSync = 0;
int syncs = 0;

void countSync() {
    if (killAtSync > 0 && ++syncs == killAtSync)
        raise(SIGKILL);
}

} // namespace

// The game's stores sync through these (SQLite's commits, the private files): counted, then done.
extern "C" int fdatasync(int fd) {
    countSync();
    return int(syscall(SYS_fdatasync, fd));
}
extern "C" int fsync(int fd) {
    countSync();
    return int(syscall(SYS_fsync, fd));
}

namespace wr {
namespace {

namespace fs = std::filesystem;

// The game over the data folder, as a program start: the content, the profile and the garage.
class Garage {
public:
    explicit Garage(const fs::path& dataDir) : world(options(dataDir)) {
        Application::SetDeviceLanguage(SystemLanguage::English);
        RegisterContent();
        ProfileManager::Load();
        world.Scenes().LoadScene(content::GameSceneName);
        world.Frame(0.0);
        // Until the garage has faded in and takes input.
        for (int i = 0; i < 180; ++i)
            Frame();
    }
    void Frame() { world.Tick(1.0 / 60); }

private:
    static WorldOptions options(const fs::path& dataDir) {
        WorldOptions o;
        o.Seed = 20270104;
        o.Settings = SettingsStore::Open(dataDir);
        return o;
    }
    World world;
};

std::string storedProfile(const fs::path& dataDir) {
    auto store = SettingsStore::Open(dataDir);
    return store ? store->GetString(ProfileManager::SettingsKey) : "(no store)";
}

void writeText(int fd, const std::string& text) {
    const uint32_t size = uint32_t(text.size());
    if (write(fd, &size, sizeof size) != sizeof size || write(fd, text.data(), size) != ssize_t(size))
        _exit(3);
}

std::vector<std::string> readTexts(int fd) {
    std::vector<std::string> texts;
    uint32_t size = 0;
    while (read(fd, &size, sizeof size) == sizeof size) {
        std::string text(size, '\0');
        size_t got = 0;
        while (got < size) {
            const ssize_t n = read(fd, text.data() + got, size - got);
            if (n <= 0)
                return texts;
            got += size_t(n);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// The child: shops in the garage of the data folder as a player does (a car, a first upgrade level, a
// booster and a chest pack), writing the profile as it stands after every frame and every purchase to
// `frameFd` (when not -1), and killing itself at durable write `killAt` (0: never). Exits 0 when the
// shopping is done, 2 when a purchase did not go through.
[[noreturn]] void shop(const fs::path& dataDir, int killAt, int frameFd) {
    Log::SetEcho(false);
    int status = 0;
    {
        Garage garage(dataDir);
        killAtSync = killAt;
        auto record = [frameFd] {
            if (frameFd >= 0)
                writeText(frameFd, ProfileManager::Data()->ToJson());
        };
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                garage.Frame();
                record();
            }
        };
        auto key = [&](const char* name) {
            EventSystem::KeyDown(name);
            EventSystem::KeyUp(name);
            record();
            frames(30);
        };
        record();
        key("Right");  // car 2 on display
        key("Return"); // bought
        key("U");
        key("1"); // the first magnet level
        key("U");
        ShopUI::Show(ShopUI::ShopTab::SingleUse);
        frames(30);
        if (SingleUseItemUI* booster = ShopUI::Instance->Get()->SingleUseItem("shield"))
            booster->onClick_purchase();
        record();
        ShopUI::Show(ShopUI::ShopTab::Store);
        frames(30);
        if (ChestsItemUI* pack = ShopUI::Instance->Get()->ChestsPack(3))
            pack->onClick_purchase();
        record();
        frames(30);
        const ProfileData& profile = *ProfileManager::Data();
        if (profile.ChosenCarId != 2 || ProfileManager::GetUpgradeInfo("magnet").Level != 1 ||
            ProfileManager::GetSingleUse("shield") != 1 || profile.ChestsNumber == 0)
            status = 2;
    }
    _exit(status);
}

TEST(PurchaseCommitTest, AKillAtAnyDurableWriteOfAPurchaseLeavesItWholeOrUndone) {
    // A profile with the money for car 2, a first upgrade level, a booster and a chest pack.
    test::TempDir prepared;
    {
        Garage garage(prepared.Path());
        ProfileManager::AddMoney(5000, MoneyType::Soft);
        ProfileManager::AddKeys(100);
    }
    const std::string before = storedProfile(prepared.Path());

    // The whole sequence once, unkilled: the profiles it holds between frames.
    std::set<std::string> whole;
    {
        test::TempDir dir;
        fs::copy(prepared.Path(), dir.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            shop(dir.Path(), 0, fds[1]);
        }
        close(fds[1]);
        for (std::string& text : readTexts(fds[0]))
            whole.insert(std::move(text));
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the shopping failed, status " << status;
        ASSERT_TRUE(whole.count(before)) << "the sequence starts from the prepared profile";
        ASSERT_TRUE(whole.count(storedProfile(dir.Path()))) << "it ends with what it stored";
    }
    ASSERT_GE(whole.size(), 5u) << "a car, an upgrade, a booster and a chest pack were bought";

    // Then killed at each durable write in turn, until one run gets through without being killed.
    int kills = 0;
    for (int at = 1; at < 1000; ++at) {
        test::TempDir dir;
        fs::copy(prepared.Path(), dir.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            shop(dir.Path(), at, -1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string stored = storedProfile(dir.Path());
        EXPECT_TRUE(whole.count(stored)) << "killed at durable write " << at
                                         << ", the stored profile is none the game held between frames:\n"
                                         << stored;
        if (!WIFSIGNALED(status)) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            break;
        }
        ++kills;
    }
    EXPECT_GE(kills, 5) << "every purchase writes durably";
    RecordProperty("Kills", kills);
}

} // namespace
} // namespace wr
