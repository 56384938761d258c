/*
 * Tests the key and value store that keeps settings in an SQLite file, and the static Settings
 * calls that reach the store of the current World. Most tests write through one store, destroy it,
 * and read through a second one on the same folder, so what they see came from disk. Failures show
 * up as a null store, a failed read or a count of write errors, together with a log entry.
 * Separate processes are used where a kill or the folder lock is the point.
 */
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StoreTools.h"
#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"

namespace wr {
namespace {

// Stores opened in a test body are destroyed before the fixture, so they are closed by the time
// the temporary folder goes.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so entries of earlier tests would upset the counts.
    void SetUp() override { Log::Clear(); }

    // Reports a null store but does not end the test, and hands the result on. Tests that expect
    // an open to fail call SettingsStore::Open themselves.
    std::unique_ptr<SettingsStore> open() {
        auto store = SettingsStore::Open(dir.Path());
        EXPECT_NE(store, nullptr);
        return store;
    }

    test::TempDir dir;
};

// The inner block destroys the first store, so the values below are read by a newly opened one.
TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    {
        auto store = open();
        store->SetString("ProfileName", "Player");
        store->SetInt("FPS60", 1);
        store->SetInt("Negative", -12);
        store->SetString("Empty", "");
        store->SetString("Number", "17");
        store->SetString("Word", "seventeen");
    }
    auto store = open();
    EXPECT_EQ(store->GetString("ProfileName"), "Player");
    EXPECT_EQ(store->GetInt("FPS60"), 1);
    // The default differs from the stored value, so a lost entry would show as 5.
    EXPECT_EQ(store->GetInt("Negative", 5), -12);
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetString("Empty", "default"), "");

    // An integer reads as its text; a text reads as an integer only when it is one.
    EXPECT_EQ(store->GetString("FPS60"), "1");
    EXPECT_EQ(store->GetInt("Number"), 17);
    // The key exists, but "seventeen" is no integer, so the caller's default of 3 comes back as if
    // the key were absent.
    EXPECT_EQ(store->GetInt("Word", 3), 3);
    EXPECT_EQ(store->GetInt("ProfileName", -1), -1);

    EXPECT_FALSE(store->HasKey("Missing"));
    EXPECT_EQ(store->GetString("Missing", "fallback"), "fallback");
    EXPECT_EQ(store->GetInt("Missing", 9), 9);
    EXPECT_EQ(store->Directory(), dir.Path());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.db"));
}

// The last write decides both value and type: Language ends as the integer 30, readable as "30"
// too, while Quality ends as text that cannot be read as a number and gives the default 2.
TEST_F(SettingsStoreTest, OverwriteReplacesValueAndType) {
    {
        auto store = open();
        store->SetString("Language", "English");
        store->SetString("Language", "Russian");
        store->SetInt("Language", 30);
        store->SetInt("Quality", 1);
        store->SetString("Quality", "high");
    }
    auto store = open();
    EXPECT_EQ(store->GetInt("Language"), 30);
    EXPECT_EQ(store->GetString("Language"), "30");
    EXPECT_EQ(store->GetString("Quality"), "high");
    EXPECT_EQ(store->GetInt("Quality", 2), 2);
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeleted) {
    {
        auto store = open();
        store->SetString("PSGI", "abc");
        store->SetInt("Keep", 4);
        store->DeleteKey("PSGI");
        // Deleting a key that was never set is no error; the empty error log at the end proves it.
        store->DeleteKey("NeverSet");
        EXPECT_FALSE(store->HasKey("PSGI"));
        EXPECT_EQ(store->GetString("PSGI"), "");
    }
    auto store = open();
    EXPECT_FALSE(store->HasKey("PSGI"));
    EXPECT_EQ(store->GetInt("Keep"), 4);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(SettingsStoreTest, KeysAndValuesAreNeverReadAsSql) {
    // The last entry passes its length, 3 + 1 + 6 = 10, because building a string from the bare
    // literal would stop at the NUL byte.
    const std::string hostile[] = {
        "it's",
        "\"quoted\"",
        "'; DROP TABLE settings; --",
        "x' OR '1'='1",
        "percent % and _ underscore",
        "ключ",
        std::string("nul\0inside", 10),
    };
    {
        auto store = open();
        store->SetString("Plain", "still here");
        // The value contains the key, so each odd text goes through both columns.
        for (const std::string& key : hostile)
            store->SetString(key, key + " value");
    }
    auto store = open();
    for (const std::string& key : hostile) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetString(key), key + " value") << key;
    }
    // Were keys cut at the NUL byte, the last entry would have been stored under this name.
    EXPECT_FALSE(store->HasKey("nul"));
    EXPECT_FALSE(store->HasKey("x"));
    EXPECT_EQ(store->GetString("Plain"), "still here");
    // Read as SQL, this condition would be true for each row and the delete would empty the table.
    // Another key has to survive it.
    store->DeleteKey("x' OR '1'='1");
    EXPECT_FALSE(store->HasKey("x' OR '1'='1"));
    EXPECT_TRUE(store->HasKey("it's"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// A write has reached the disk when the setter returns: a process killed right after it loses nothing.
TEST_F(SettingsStoreTest, WriteSurvivesKillOfTheWriter) {
    // The child reports through this pipe once its writes have returned, so the kill cannot come
    // before them.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Log::SetEcho(false);
        auto store = SettingsStore::Open(dir.Path());
        // _exit leaves at once, without running the exit handlers or flushing the buffers copied
        // from the test process. The codes 2 and 3 tell in the failure message which step failed.
        if (!store)
            _exit(2);
        store->SetString("ProfileData", "{\"version\":6}");
        store->SetInt("FPS60", 1);
        const char done = 'w';
        if (write(ready[1], &done, 1) != 1)
            _exit(3);
        // Keeps the store open until the kill: its destructor never runs, so nothing but the
        // setters can have saved the values.
        for (;;)
            pause();
    }
    // The parent gives up its own write end. Otherwise the read below would hang if the child died
    // early; now it returns 0 instead.
    close(ready[1]);
    char signal = 0;
    const bool wrote = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    // Killing and reaping come before the assertions, so a failure leaves no child behind. Waiting
    // also makes sure the process, and its hold on the folder, is gone before the store is opened
    // again.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(wrote) << "the child exited before writing, status " << status;
    // Shows that the signal ended the child and not an exit of its own.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = open();
    EXPECT_EQ(store->GetString("ProfileData"), "{\"version\":6}");
    EXPECT_EQ(store->GetInt("FPS60"), 1);
}

TEST_F(SettingsStoreTest, UnusableLocationLogsAndGivesNoStore) {
    // A regular file stands where a folder is needed, so the folder below it cannot be made.
    dir.Write("file", "not a directory");
    EXPECT_EQ(SettingsStore::Open(dir.Path() / "file" / "sub"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, (dir.Path() / "file" / "sub").string()));
}

TEST_F(SettingsStoreTest, AFileThatIsNoDatabaseIsMovedAsideWholeAndAFreshStoreOpens) {
    // Bytes without the SQLite header, so the file cannot be opened as a database and has no rows
    // to rescue.
    const std::string garbage(4096, 'x');
    dir.Write("settings.db", garbage);
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->HasKey("ProfileData"));
        store->SetInt("FPS60", 1);
        EXPECT_EQ(store->WriteErrors(), 0u);
    }
    const auto aside = test::OnlyFileStartingWith(dir.Path(), "settings.db.damaged-");
    ASSERT_FALSE(aside.empty());
    // The old file is kept byte for byte, even though nothing in it could be read.
    EXPECT_EQ(test::ReadFile(aside), garbage);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, aside.string()));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "0 readable rows"));

    // The fresh store is sound: opening it again moves nothing.
    Log::Clear();
    EXPECT_EQ(open()->GetInt("FPS60"), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    // The same name is found again, from the first opening.
    EXPECT_EQ(test::OnlyFileStartingWith(dir.Path(), "settings.db.damaged-"), aside);
}

// A value whose page is damaged while the store is open: the read fails, which is not the key being
// absent, and the value is not overwritten.
TEST_F(SettingsStoreTest, AReadThatFailsIsToldFromAnAbsentKeyAndItsValueIsKept) {
    auto store = open();
    store->SetString("ProfileData", "first");
    store->SetString("Language", "English");
    // Another connection writes a new value; its page in the WAL is then damaged.
    test::ExecSql(dir.Path() / "settings.db",
                  "UPDATE settings SET value = 'second' WHERE key = 'ProfileData'");
    // The store stays open, so the new value is still in the write-ahead log and not in the main
    // file. Zeroing its frame there makes the next read of that key fail.
    test::ZeroWalFrameHolding(dir.Path() / "settings.db-wal", "second");

    // ReadString tells three outcomes apart: a value, no value without failure (the key is
    // absent), and no value with Failed set. A caller that took the last for absence would write a
    // default over data that still exists.
    const StoredString read = store->ReadString("ProfileData");
    EXPECT_TRUE(read.Failed());
    EXPECT_FALSE(read.Value.has_value());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Settings store cannot read \"ProfileData\""));
    const StoredString absent = store->ReadString("Missing");
    EXPECT_FALSE(absent.Failed());
    EXPECT_FALSE(absent.Value.has_value());

    // The failed read is not counted as a write error. The set and the delete that follow are both
    // refused for this key, which brings the count to 2.
    EXPECT_EQ(store->WriteErrors(), 0u);
    store->SetString("ProfileData", "a default");
    store->DeleteKey("ProfileData");
    EXPECT_EQ(store->WriteErrors(), 2u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Settings store cannot write \"ProfileData\""));
}

// Writes the database refuses (here a trigger; a full disk or a read-only file alike) are logged and
// counted, and the stored value stays.
TEST_F(SettingsStoreTest, WritesThatFailAreLoggedAndCounted) {
    // ABORT makes the statement fail with an error. IGNORE skips the row while the statement still
    // succeeds, so such a refusal shows only in that no row was changed.
    const struct {
        const char* name;
        const char* action;
    } refusals[] = {{"raises", "SELECT RAISE(ABORT, 'writes refused')"}, {"ignores", "SELECT RAISE(IGNORE)"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        test::TempDir folder;
        // The temporary store is gone at the end of this statement, so the value is on disk and
        // the file is free for the triggers.
        SettingsStore::Open(folder.Path())->SetString("ProfileData", "551 coins");
        std::string sql;
        // One trigger per kind of statement, so the refusal holds whichever of them a setter uses.
        // The first reads: CREATE TRIGGER refuse_INSERT BEFORE INSERT ON settings, then the
        // action.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            sql += std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                   " ON settings BEGIN " + refusal.action + "; END;";
        test::ExecSql(folder.Path() / "settings.db", sql);
        Log::Clear();

        // Triggers are part of the database file, so they apply to this new connection as well.
        auto store = SettingsStore::Open(folder.Path());
        ASSERT_NE(store, nullptr);
        // One write goes to an existing key and one to a new key; each adds one error, hence 2.
        store->SetString("ProfileData", "0 coins");
        store->SetInt("FPS60", 1);
        EXPECT_EQ(store->WriteErrors(), 2u);
        EXPECT_EQ(Log::Count(LogLevel::Error), 2u);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "Settings store cannot write \"ProfileData\""));
        EXPECT_EQ(store->GetString("ProfileData"), "551 coins");
        EXPECT_FALSE(store->HasKey("FPS60"));
    }
}

// One process at a time opens a data folder; the lock goes with the process, however it ends.
TEST_F(SettingsStoreTest, ASecondProcessFindsTheFolderLockedUntilTheFirstEnds) {
    // A real second process is needed, since stores within one process share the lock.
    test::StoreHolder other(dir.Path());
    ASSERT_TRUE(other.Opened());
    // Starts with the opposite value, so Locked below must have been set by Open.
    SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Opened;
    auto refused = SettingsStore::Open(dir.Path(), &status);
    // Kept before the kill, because the log entry is compared with it afterwards.
    const pid_t holder = other.Pid();
    other.Kill();
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(status, SettingsStore::OpenStatus::Locked);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "The data folder " + dir.Path().string() + " is in use"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "(process " + std::to_string(holder) + ")"));

    // The killed process left its lock file; it blocks nothing.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / SettingsStore::LockFileName));
    auto store = SettingsStore::Open(dir.Path(), &status);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(status, SettingsStore::OpenStatus::Opened);
    // Stores of one process share its lock.
    EXPECT_NE(SettingsStore::Open(dir.Path()), nullptr);
}

// The lock holds however the lock file is treated: deleted under a running game, or replaced by a new
// file, the folder stays refused to a second process.
TEST_F(SettingsStoreTest, DeletingTheLockFileDoesNotOpenTheFolderToASecondProcess) {
    test::StoreHolder other(dir.Path());
    ASSERT_TRUE(other.Opened());
    // Removing a file takes away its name, while a process that has it open keeps the file. A lock
    // on that file alone would be missed by a newcomer, who would make a new file under the name;
    // the refusal below shows that the lock does not rest on it alone.
    std::filesystem::remove(dir.Path() / SettingsStore::LockFileName);
    SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Opened;
    auto refused = SettingsStore::Open(dir.Path(), &status);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(status, SettingsStore::OpenStatus::Locked);
    other.Kill();
    auto store = SettingsStore::Open(dir.Path(), &status);
    EXPECT_NE(store, nullptr) << "free once the holder has gone";
}

// A private file beside the store: the user's only, replaced whole, and only a plain name in the store's
// own folder.
TEST_F(SettingsStoreTest, PrivateFilesAreTheUsersOnlyAndStayInTheFolder) {
    auto store = SettingsStore::Open(dir.Path());
    ASSERT_NE(store, nullptr);
    // A file that does not exist gives an empty result.
    EXPECT_FALSE(store->ReadPrivateFile("account-id"));
    ASSERT_TRUE(store->WritePrivateFile("account-id", "first"));
    // The second write replaces the content whole, with nothing of "first" left.
    ASSERT_TRUE(store->WritePrivateFile("account-id", "second"));
    EXPECT_EQ(store->ReadPrivateFile("account-id"), "second");
    // No leftover of the replacement stays in the folder under this name.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "account-id.new"));
    // The mask keeps the nine read, write and execute bits; what remains must be read and write
    // for the owner, 0600.
    EXPECT_EQ(std::filesystem::status(dir.Path() / "account-id").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const char* name : {"", ".", "..", "../outside", "a/b"})
        EXPECT_FALSE(store->WritePrivateFile(name, "x")) << name;
    // The name ../outside would have landed here, one folder above the store.
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "outside"));
}

TEST_F(SettingsStoreTest, TemporaryStoreIsRemovedWithIt) {
    auto store = SettingsStore::OpenTemporary();
    ASSERT_NE(store, nullptr);
    // A copy, because it is needed after the store is destroyed.
    const auto where = store->Directory();
    EXPECT_TRUE(std::filesystem::exists(where / "settings.db"));
    store->SetInt("Count", 3);
    EXPECT_EQ(store->GetInt("Count"), 3);

    // Opened while the first is alive, so the two must have separate folders and share no values.
    auto other = SettingsStore::OpenTemporary();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Directory(), where);
    EXPECT_FALSE(other->HasKey("Count"));

    // Destroying the store removes its whole folder, not just the database file.
    store.reset();
    EXPECT_FALSE(std::filesystem::exists(where));
}

TEST(SettingsDefaultDirectoryTest, FollowsXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copies the texts, since setenv may invalidate what getenv returned. The old pointers serve
    // below just to tell a set variable from an unset one.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    setenv("HOME", "/home/racer", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(SettingsStore::DefaultDirectory(), "/data/xdg/wallride");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(SettingsStore::DefaultDirectory(), "/home/racer/.local/share/wallride");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::DefaultDirectory(), "/home/racer/.local/share/wallride");

    // A variable that was unset at the start is removed again instead of being left with a value,
    // so later tests see the environment as it was.
    savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST(SettingsTest, ReachesTheStoreOfTheCurrentWorld) {
    test::TempDir dir;
    {
        WorldOptions options;
        // The World takes over the store, so the options have to be moved into it. The store
        // closes when the World ends, and the last lines of the test read the same folder through
        // a new one.
        options.Settings = SettingsStore::Open(dir.Path());
        World world(std::move(options));
        ASSERT_NE(Settings::Store(), nullptr);
        EXPECT_EQ(Settings::Store()->Directory(), dir.Path());
        Settings::SetString("ProfileName", "Racer");
        Settings::SetInt("CustomQualityLevel", 2);
        Settings::SetInt("Gone", 1);
        Settings::DeleteKey("Gone");
        EXPECT_TRUE(Settings::HasKey("ProfileName"));
        EXPECT_FALSE(Settings::HasKey("Gone"));
        EXPECT_EQ(Settings::GetInt("CustomQualityLevel"), 2);
    }
    {
        // A world without a store of its own gets a fresh temporary one.
        World world;
        // The World has a store although none was given, and the name saved by the previous World
        // is not in it.
        ASSERT_NE(Settings::Store(), nullptr);
        EXPECT_FALSE(Settings::HasKey("ProfileName"));
        EXPECT_EQ(Settings::GetString("ProfileName", "Player"), "Player");
    }
    // The values written through the static calls reached the first folder, and the World in
    // between left them alone.
    auto store = SettingsStore::Open(dir.Path());
    EXPECT_EQ(store->GetString("ProfileName"), "Racer");
    EXPECT_EQ(store->GetInt("CustomQualityLevel"), 2);
}

TEST(SettingsTest, WithoutAWorldEveryCallGivesTheDefault) {
    // The rest holds only without a World, so one left over from another test must stop this one
    // here.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_EQ(Settings::Store(), nullptr);
    // With no store to write to, the value is dropped, and the reads below give the caller's
    // defaults.
    Settings::SetInt("FPS60", 1);
    EXPECT_FALSE(Settings::HasKey("FPS60"));
    EXPECT_EQ(Settings::GetInt("FPS60", 0), 0);
    EXPECT_EQ(Settings::GetString("Language", "none"), "none");
    Settings::DeleteKey("FPS60");
}

} // namespace
} // namespace wr
