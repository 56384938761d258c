/*
 * Checks how a profile moves between memory, the local store and the backend. An upload follows
 * the last save by a second of game time; a load takes the local copy and, when signed in, waits
 * for the backend's answer before the higher version is put to use. The later tests cover stored
 * texts that cannot be used and are kept aside, and best scores the leaderboard has not confirmed.
 * A test prepares the fake backend and the stored text, calls Load or an operation, and then runs
 * frames by hand, since uploads and answers come only as frames pass.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProfileFixture.h"
#include "game/online/AuthController.h"

namespace wr {
namespace {

using test::ProfileWorld;

// An exact binary fraction, so that game-clock sums carry no rounding.
constexpr double Frame = 0.125;

// A new fake starts signed out, so the tests of signed-out play create one directly. The flag has
// to be set before Load, which acts on it at once.
std::shared_ptr<FakeGameBackend> signedInBackend() {
    auto fake = std::make_shared<FakeGameBackend>();
    fake->SignedIn = true;
    return fake;
}

// A default profile with its version, keys and layout number replaced. Local copies are given 11
// keys and backend copies 22, so the key count tells which one is in use, and 5 means that a
// default took over.
std::string profileText(int64_t version, int keys, int createdVersion = ProfileData::CurrentVersion) {
    ProfileData profile = ProfileData::CreateDefault(1);
    profile.version = version;
    profile.KeysNumber = keys;
    profile.CreatedVersion = createdVersion;
    return profile.ToJson();
}

// A plain function, so that it can be handed to FramesUntil as the condition.
bool initialized() {
    return ProfileManager::Initialized.Get();
}

// Index of the first log entry containing the text, or -1.
int logIndex(std::string_view text) {
    // Comparing two indices tells which message was logged first. The -1 has to be ruled out
    // before the result is used to index the entries.
    const auto& entries = Log::Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Message.find(text) != std::string::npos)
            return int(i);
    return -1;
}

// A signed-in world for the upload tests. `world` is built from `fake`, and members are
// initialised in the order of their declaration, so `fake` has to come first. The test keeps its
// own shared pointer to change answers and count calls on the object the manager talks to.
class ProfileSyncTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeGameBackend> fake = signedInBackend();
    ProfileWorld world{fake};

    // The ASSERT leaves only load() and not the test that called it, so the calling test goes on
    // after a failed load.
    void load() {
        ProfileManager::Load();
        ASSERT_TRUE(world.FramesUntil(initialized, Frame));
    }
    // Frames until the backend has received `count` uploads; the game time of the last one.
    std::optional<double> framesUntilUploads(size_t count, int limit = 100) {
        // `count` is the total since the fake was made, not a number of further uploads, hence the
        // 2 in the test of a failed upload. The time is read after the whole frame, so it can lie
        // up to 0.125 s past the moment the upload was due. The default limit of 100 frames is
        // 12.5 s.
        for (int i = 0; i < limit; ++i) {
            world.Get().Frame(Frame);
            if (fake->CountOf(BackendOperation::UpdateUserData) >= count)
                return Time::GameTime();
        }
        return std::nullopt;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Get().Frame(Frame);
    }
    std::string lastUpload() const {
        // Calling back() on an empty list would be undefined, hence the empty text when nothing
        // has been uploaded.
        auto uploads = fake->CallsOf(BackendOperation::UpdateUserData);
        return uploads.empty() ? "" : uploads.back().Data.at("PlayerData");
    }
};

// Each save starts the one-second wait over. The second AddKeys comes 0.5 s after the first, and
// the upload must fall later than lastSave + 1.0 but within one more frame, at lastSave + 1.125 at
// the latest. It carries both changes: 5 + 1 + 1 = 7 keys.
TEST_F(ProfileSyncTest, SavesInQuickSuccessionMakeOneUploadASecondAfterTheLast) {
    load();
    ProfileManager::AddKeys(1);
    frames(4); // 0.5 s
    ProfileManager::AddKeys(1);
    const double lastSave = Time::GameTime();

    const auto uploadedAt = framesUntilUploads(1);
    ASSERT_TRUE(uploadedAt.has_value());
    EXPECT_GT(*uploadedAt, lastSave + 1.0);
    EXPECT_LE(*uploadedAt, lastSave + 1.0 + Frame);
    // Three more seconds, in which a separate upload for the first save would show up.
    frames(24);
    EXPECT_EQ(fake->CountOf(BackendOperation::UpdateUserData), 1u);
    EXPECT_EQ(lastUpload(), ProfileWorld::Stored());
    EXPECT_EQ(ProfileData::FromJson(fake->UserData.at("PlayerData"))->KeysNumber, 7);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Save profile data"));
}

// The wait runs on game time. Forty frames at time scale 0 do not move it, so the upload stays
// pending, and once the scale is back at 1 the full second still has to pass.
TEST_F(ProfileSyncTest, APausedGameClockHoldsTheUploadBack) {
    load();
    Time::SetTimeScale(0);
    ProfileManager::AddKeys(1);
    frames(40); // 5 s of real time
    EXPECT_EQ(fake->CountOf(BackendOperation::UpdateUserData), 0u);
    EXPECT_TRUE(ProfileManager::UploadPending());

    Time::SetTimeScale(1);
    const double resumed = Time::GameTime();
    const auto uploadedAt = framesUntilUploads(1);
    ASSERT_TRUE(uploadedAt.has_value());
    EXPECT_GT(*uploadedAt, resumed + 1.0);
}

// The uploaded text is made when the upload goes out, not when the save schedules it. AddSingleUse
// stores 1 shield and SpendSingleUse then takes it in memory without saving, so the backend
// receives 0 while the store still says 1.
TEST_F(ProfileSyncTest, TheUploadCarriesChangesMadeInMemorySinceTheSave) {
    load();
    ProfileManager::AddSingleUse("shield", 1);
    ASSERT_TRUE(ProfileManager::SpendSingleUse("shield"));
    ASSERT_TRUE(framesUntilUploads(1).has_value());
    EXPECT_EQ(ProfileData::FromJson(lastUpload())->SingleUseProducts.at("shield"), 0);
    EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->SingleUseProducts.at("shield"), 1);
}

// Whether to upload is decided at the save: signed out, none is scheduled, and signing in later
// does not make up for it. The change waits in the local store until the next save while signed in
// sends the whole profile, 5 + 1 + 1 = 7 keys.
TEST_F(ProfileSyncTest, ASaveWhileSignedOutNeverReachesTheBackendByItself) {
    load();
    fake->SignedIn = false;
    ProfileManager::AddKeys(1);
    // Sixteen frames are 2 s, twice the wait before an upload.
    frames(16);
    EXPECT_FALSE(ProfileManager::UploadPending());
    fake->SignedIn = true;
    frames(16);
    EXPECT_EQ(fake->CountOf(BackendOperation::UpdateUserData), 0u);
    EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->KeysNumber, 6);

    ProfileManager::AddKeys(1);
    ASSERT_TRUE(framesUntilUploads(1).has_value());
    EXPECT_EQ(ProfileData::FromJson(lastUpload())->KeysNumber, 7);
}

// A refused upload is logged, counted in UploadsFailed and then dropped. The 24 extra frames, 3 s,
// would reveal a retry.
TEST_F(ProfileSyncTest, AFailedUploadIsLoggedAndNotRetried) {
    load();
    fake->Fail(BackendOperation::UpdateUserData, "Quota exceeded");
    ProfileManager::AddKeys(1);
    ASSERT_TRUE(framesUntilUploads(1).has_value());
    frames(24);
    EXPECT_EQ(fake->CountOf(BackendOperation::UpdateUserData), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Error while saving player data: Quota exceeded"));
    EXPECT_FALSE(Log::Contains(LogLevel::Info, "Save profile data"));
    EXPECT_EQ(ProfileManager::UploadsFailed.Get(), 1);
    EXPECT_EQ(ProfileManager::Uploads.Get(), 0);

    // The next save uploads again; the count of failures stays.
    fake->Succeed(BackendOperation::UpdateUserData);
    ProfileManager::AddKeys(1);
    ASSERT_TRUE(framesUntilUploads(2).has_value());
    // The fake counts a call when it is made, while Uploads rises with the answer; two more frames
    // leave time for it.
    frames(2);
    EXPECT_EQ(ProfileManager::Uploads.Get(), 1);
    EXPECT_EQ(ProfileManager::UploadsFailed.Get(), 1);
}

// The copy in use after loading: which of a local and a backend copy wins.
TEST(ProfileReconcileTest, TheHigherVersionWinsAndTheLocalCopyWinsTies) {
    struct Case {
        const char* Name;
        std::optional<std::string> Local;  // stored text; none for a fresh install
        // An empty text and no value are different cases: the key is there without content, or it
        // is not there at all. Neither is logged as an error.
        std::optional<std::string> Remote; // "PlayerData"; none when the backend holds no such key
        int Keys;                          // keys of the copy that must win
        int64_t Version;
    };
    // The version decides: a backend 6 beats a local 5, a 4 loses and a 5 ties. A fresh install
    // counts as a default profile of version 1, so a backend 2 wins while a backend 1 ties and
    // leaves the default's 5 keys. An empty, missing or unusable backend value leaves the local
    // copy in use.
    const Case cases[] = {
        {"tie", profileText(5, 11), profileText(5, 22), 11, 5},
        {"backend newer", profileText(5, 11), profileText(6, 22), 22, 6},
        {"backend older", profileText(5, 11), profileText(4, 22), 11, 5},
        {"fresh install, backend version 2", std::nullopt, profileText(2, 22), 22, 2},
        {"fresh install, backend version 1", std::nullopt, profileText(1, 22), 5, 1},
        {"backend value empty", profileText(5, 11), std::string(), 11, 5},
        {"backend has no profile", profileText(5, 11), std::nullopt, 11, 5},
        {"backend value unreadable", profileText(5, 11), std::string("{\"version\":"), 11, 5},
        {"backend value not an object", profileText(5, 11), std::string("[]"), 11, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto fake = signedInBackend();
        if (c.Remote)
            fake->UserData["PlayerData"] = *c.Remote;
        ProfileWorld world(fake);
        // Written after the world exists, because the world brings the settings it goes into, and
        // before Load reads it.
        if (c.Local)
            Settings::SetString("ProfileData", *c.Local);
        const std::string storedBefore = ProfileWorld::Stored();

        ProfileManager::Load();
        EXPECT_FALSE(initialized()); // waiting for the backend's answer
        ASSERT_TRUE(world.FramesUntil(initialized, Frame));
        EXPECT_EQ(ProfileManager::GetKeysNumber(), c.Keys);
        EXPECT_EQ(ProfileManager::Data()->version, c.Version);
        // The winner is not written anywhere until the next save.
        EXPECT_EQ(ProfileWorld::Stored(), storedBefore);
        // Loading costs one read of one key and no upload, even when the local copy is the newer
        // one. The backend then stays behind until the next save.
        EXPECT_EQ(fake->CountOf(BackendOperation::UpdateUserData), 0u);
        ASSERT_EQ(fake->CountOf(BackendOperation::GetUserData), 1u);
        EXPECT_EQ(fake->CallsOf(BackendOperation::GetUserData)[0].Keys,
                  std::vector<std::string>{"PlayerData"});

        // Text that does not parse, or that parses to something other than an object, counts as
        // unreadable. It is kept on the device because a later upload will overwrite it in the
        // backend.
        const bool unreadable = c.Remote && (*c.Remote == "{\"version\":" || *c.Remote == "[]");
        EXPECT_EQ(Log::Contains(LogLevel::Error, "Error while parsing the backend PlayerData "), unreadable);
        if (unreadable) {
            EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableBackendKey), *c.Remote);
        }
    }
}

TEST(ProfileReconcileTest, ChangesSavedWhileTheBackendAnswerIsOnItsWayCount) {
    // Local 5, one save during the wait makes it 6: a backend 6 ties and loses, a backend 7 wins.
    for (int64_t remoteVersion : {6, 7}) {
        SCOPED_TRACE(remoteVersion);
        auto fake = signedInBackend();
        // Holds the answer back so that a frame and a save fit in before it.
        fake->SetDelay(BackendOperation::GetUserData, 10);
        fake->UserData["PlayerData"] = profileText(remoteVersion, 22);
        ProfileWorld world(fake);
        Settings::SetString("ProfileData", profileText(5, 11));
        ProfileManager::Load();
        world.Get().Frame(Frame);
        ProfileManager::AddKeys(1);
        ASSERT_TRUE(world.FramesUntil(initialized, Frame));
        // Against 6 the local copy stays, with 11 + 1 = 12 keys. Against 7 the backend's 22 are
        // used, and the key added during the wait goes with the losing copy.
        EXPECT_EQ(ProfileManager::GetKeysNumber(), remoteVersion == 6 ? 12 : 22);
    }
}

// Versions are compared first, and the layout is checked afterwards on the winner alone. The
// backend copy of version 10 and layout 6 beats the local version 5 and is then rejected itself;
// the load does not go back to the local copy, although its layout is current.
TEST(ProfileReconcileTest, ProfilesOfAnOlderLayoutAreReplacedByADefaultOne) {
    {
        // The backend copy wins on version, then gives way to a new default saved without a version rise.
        auto fake = signedInBackend();
        fake->UserData["PlayerData"] = profileText(10, 22, 6);
        ProfileWorld world(fake);
        Settings::SetString("ProfileData", profileText(5, 11));
        ProfileManager::Load();
        ASSERT_TRUE(world.FramesUntil(initialized, Frame));
        EXPECT_EQ(ProfileManager::Data()->ToJson(), ProfileData::CreateDefault(1).ToJson());
        EXPECT_EQ(ProfileWorld::Stored(), ProfileData::CreateDefault(1).ToJson());
        EXPECT_TRUE(
            world.FramesUntil([&] { return fake->CountOf(BackendOperation::UpdateUserData) == 1; }, Frame));
        // The default goes up as version 1 over the backend's version 10, so an upload does not
        // compare versions before it writes.
        EXPECT_EQ(ProfileData::FromJson(fake->UserData.at("PlayerData"))->version, 1);
        // The backend text that gave way is kept on the device, with a warning.
        EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableBackendKey), profileText(10, 22, 6));
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "PlayerData was made under an older profile layout"));
    }

    // The same for an old local copy when the backend has none.
    auto empty = signedInBackend();
    // The block above has already destroyed its own world, since the managers are reached through
    // static calls and two worlds at once would share them.
    ProfileWorld second(empty);
    Settings::SetString("ProfileData", profileText(5, 11, 6));
    ProfileManager::Load();
    ASSERT_TRUE(second.FramesUntil(initialized, Frame));
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 5);
    // Version 1 shows that the default was saved without a version rise; with one it would be 2.
    EXPECT_EQ(ProfileWorld::StoredVersion(), 1);
}

// A stored profile of an older layout, or one without CreatedVersion (read as 0), is not used: its text
// is kept aside under ProfileData.unreadable with a warning, whether signed in or not.
TEST(ProfileReconcileTest, AnOlderLocalProfileIsKeptAsideWhenADefaultReplacesIt) {
    // The 40 keys differ from a default's 5, so a kept profile could not pass for a new one.
    // CreatedVersion is erased from the finished JSON because ToJson writes it.
    ProfileData withoutMember = ProfileData::CreateDefault(1);
    withoutMember.KeysNumber = 40;
    withoutMember.HighScore = 34161;
    auto json = nlohmann::ordered_json::parse(withoutMember.ToJson());
    json.erase("CreatedVersion");
    struct Case {
        const char* Name;
        std::string Stored;
        bool SignedIn;
        const char* Warning;
    };
    // Both 0 and 6 lie below the 7 this game writes, so both count as older. The signed-in row has
    // no profile in the backend, so the local copy is the one checked there too.
    const Case cases[] = {
        {"no CreatedVersion, signed out", json.dump(), false,
         "(CreatedVersion 0 or missing, this game writes 7)"},
        {"no CreatedVersion, signed in", json.dump(), true,
         "(CreatedVersion 0 or missing, this game writes 7)"},
        {"CreatedVersion 6, signed out", profileText(5, 11, 6), false,
         "(CreatedVersion 6, this game writes 7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto fake = std::make_shared<FakeGameBackend>();
        fake->SignedIn = c.SignedIn;
        ProfileWorld world(fake);
        Settings::SetString("ProfileData", c.Stored);
        ProfileManager::Load();
        ASSERT_TRUE(world.FramesUntil(initialized, Frame));
        EXPECT_EQ(ProfileManager::GetKeysNumber(), 5) << "a default profile is in use";
        // Compared character for character, so the text has to be set aside as it was found and
        // not parsed and written again.
        EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableKey), c.Stored);
        // The default overwrites the stored profile during the load itself, which is why the old
        // text must have been copied elsewhere by then.
        EXPECT_EQ(ProfileWorld::Stored(), ProfileData::CreateDefault(1).ToJson());
        EXPECT_TRUE(
            Log::Contains(LogLevel::Warning, std::string("ProfileData was made under an older profile "
                                                         "layout ") +
                                                 c.Warning));
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "kept under the settings key ProfileData.unreadable"));
    }

    // A current profile is used, and nothing is kept aside.
    ProfileWorld current;
    // profileText gives the current layout unless told otherwise, so the 11 keys stay in use.
    Settings::SetString("ProfileData", profileText(5, 11));
    ProfileManager::Load();
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 11);
    EXPECT_FALSE(Settings::HasKey(ProfileManager::UnreadableKey));
}

// Signed out, Load is finished when it returns: no frame is run and no call reaches the backend.
// The stored layout 6 is still checked, so the 11 keys give way to a default with 5 keys and
// version 1.
TEST(ProfileReconcileTest, SignedOutLoadsUseTheLocalCopyAtOnce) {
    auto fake = std::make_shared<FakeGameBackend>();
    ProfileWorld world(fake);
    Settings::SetString("ProfileData", profileText(5, 11, 6));
    ProfileManager::Load();
    EXPECT_TRUE(initialized());
    EXPECT_EQ(fake->Calls().size(), 0u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "not signed in"));
    // The layout check applies here too.
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 5);
    EXPECT_EQ(ProfileWorld::StoredVersion(), 1);
}

// The stored text is the same as in the signed-out test, but here its 11 keys stay in use. The
// failed read also ends the wait, so a backend that is down does not keep the profile from being
// initialised.
TEST(ProfileReconcileTest, AFailedBackendReadKeepsTheLocalCopyUnchecked) {
    auto fake = signedInBackend();
    fake->Fail(BackendOperation::GetUserData, "Service unavailable");
    ProfileWorld world(fake);
    Settings::SetString("ProfileData", profileText(5, 11, 6));
    ProfileManager::Load();
    ASSERT_TRUE(world.FramesUntil(initialized, Frame));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Error while loading player data: Service unavailable"));
    // No layout check on this path: the old copy stays in use.
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 11);
    EXPECT_EQ(ProfileManager::Data()->CreatedVersion, 6);
}

// A missing profile is an ordinary first start: an info entry, no error, and nothing set aside.
// Car 1 is the StartCarId of the small assets.
TEST(ProfileLocalTest, NoStoredProfileStartsADefaultOne) {
    ProfileWorld world;
    const ProfileData profile = ProfileManager::LoadFromLocal();
    EXPECT_EQ(profile.ToJson(), ProfileData::CreateDefault(1).ToJson());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "InGame: DefaultStart"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    EXPECT_FALSE(Settings::HasKey(ProfileManager::UnreadableKey));
}

TEST(ProfileLocalTest, AnUnreadableStoredProfileIsKeptAside) {
    ProfileWorld world;
    Settings::SetString(ProfileManager::UnreadableKey, "an older unreadable text");
    // The text breaks off before its closing brace, so parsing fails as a whole. The 40 keys that
    // could still be read are not rescued, and a default with 5 takes over.
    Settings::SetString("ProfileData", "{\"KeysNumber\": 40, \"SoftMoneyNumber\": 9");
    ProfileManager::Load();

    EXPECT_EQ(ProfileManager::GetKeysNumber(), 5);
    const int parseError = logIndex("Error while parsing ProfileData ");
    ASSERT_GE(parseError, 0);
    EXPECT_EQ(Log::Entries()[size_t(parseError)].Level, LogLevel::Error);
    // rfind with position 0 matches only at the start of the message, while logIndex also finds
    // the text further in.
    EXPECT_EQ(Log::Entries()[size_t(parseError)].Message.rfind("Error while parsing ProfileData ", 0), 0u);
    EXPECT_GT(logIndex("InGame: DefaultStart"), parseError);

    // The text is kept (replacing an older one) and survives the save that overwrites the profile.
    EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableKey),
              "{\"KeysNumber\": 40, \"SoftMoneyNumber\": 9");
    ProfileManager::AddKeys(1);
    EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->KeysNumber, 6);
    EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableKey),
              "{\"KeysNumber\": 40, \"SoftMoneyNumber\": 9");
}

// With no Load before it, Save creates the profile itself: a default of version 1, which the
// argument true raises to 2 before it is stored.
TEST(ProfileLocalTest, SaveWithoutAProfileStartsADefaultOne) {
    ProfileWorld world;
    ProfileManager::Save(true);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "InGame: DefaultStart"));
    EXPECT_EQ(ProfileWorld::StoredVersion(), 2);
    EXPECT_TRUE(ProfileManager::UploadPending());
}

// The score of a run travels as a statistic apart from the profile, so no Load is needed. The
// second report is refused while signed out but still reaches the fake, so 2 calls are counted
// while the statistic stays at 1234.
TEST(ProfileScoreTest, TheRunScoreGoesToTheScoreStatistic) {
    auto fake = signedInBackend();
    ProfileWorld world(fake);
    ProfileManager::UpdatePlayerScore(1234);
    EXPECT_TRUE(world.FramesUntil([] { return Log::Contains(LogLevel::Info, "Complete"); }));
    EXPECT_EQ(fake->Statistics.at("Score"), 1234);

    // No sign-in check is made first; the refusal is only logged.
    fake->SignedIn = false;
    ProfileManager::UpdatePlayerScore(99);
    EXPECT_TRUE(world.FramesUntil([] { return Log::Contains(LogLevel::Error, "Not signed in"); }));
    EXPECT_EQ(fake->CountOf(BackendOperation::UpdatePlayerStatistics), 2u);
    EXPECT_EQ(fake->Statistics.at("Score"), 1234);
}

// The values sent as the statistic "Score", in order.
std::vector<int32_t> scoresSent(const FakeGameBackend& fake) {
    // Refused reports are included, because the fake records what was sent and not what was
    // accepted; this is how the tests below see repeated attempts.
    std::vector<int32_t> sent;
    for (const FakeGameBackend::Call& call : fake.CallsOf(BackendOperation::UpdatePlayerStatistics))
        for (const StatisticUpdate& update : call.Statistics)
            if (update.StatisticName == "Score")
                sent.push_back(update.Value);
    return sent;
}

TEST(ProfileScoreTest, ABestScoreMadeWhileTheBackendIsAwayIsSentOnceItAnswers) {
    // The board confirmed 22464; the best of 34161 is made while score reports fail. Each moment at which
    // the backend answers again sends the best once, after what that moment sent itself.
    struct Case {
        const char* Name;
        std::function<void()> Moment;
        std::vector<int32_t> SentAfterTheFailure;
    };
    // In the first case the 1000 goes out first, and its success makes the manager send the
    // unconfirmed 34161. In the second a successful profile upload does the same, without a run
    // score before it.
    const Case cases[] = {
        {"a later run's score report", [] { ProfileManager::UpdatePlayerScore(1000); }, {1000, 34161}},
        {"a profile upload", [] { ProfileManager::AddKeys(1); }, {34161}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto fake = signedInBackend();
        ProfileWorld world(fake);
        ProfileData stored = ProfileData::CreateDefault(1);
        stored.HighScore = 22464;
        Settings::SetString("ProfileData", stored.ToJson());
        // Equal to the stored best, so the load finds nothing to send and the one call counted
        // below is the read of the profile.
        Settings::SetInt(ProfileManager::ConfirmedScoreKey, 22464);
        ProfileManager::Load();
        ASSERT_TRUE(world.FramesUntil(initialized, Frame));
        EXPECT_EQ(fake->Calls().size(), 1u) << "the board holds the best: nothing is sent at load";

        fake->Fail(BackendOperation::UpdatePlayerStatistics, "cannot reach the backend");
        // SetHighScore also saves, so an upload follows a second later and succeeds while score
        // reports still fail. That success prompts one more try, hence 34161 twice in the list;
        // the second failure prompts no third.
        ProfileManager::SetHighScore(34161);
        ProfileManager::UpdatePlayerScore(34161);
        ASSERT_TRUE(world.FramesUntil([] { return Log::Contains(LogLevel::Error, "cannot reach"); }, Frame));
        // An upload in the meantime answers, but the report it would repeat fails too: once, no loop.
        ASSERT_TRUE(
            world.FramesUntil([&] { return fake->CountOf(BackendOperation::UpdateUserData) == 1; }, Frame));
        // The upload is counted when it is sent, but the repeated report it sets off has to be
        // answered too before the list is checked.
        world.FramesUntil([&] { return fake->Pending() == 0; }, Frame);
        EXPECT_EQ(scoresSent(*fake), (std::vector<int32_t>{34161, 34161}));
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "Error while sending the best score: cannot reach"));
        // The confirmed score moves only when the backend accepts a report. The gap between 22464
        // and 34161 is what tells the manager later that something is still to be sent.
        EXPECT_EQ(Settings::GetInt(ProfileManager::ConfirmedScoreKey), 22464);

        fake->Succeed(BackendOperation::UpdatePlayerStatistics);
        c.Moment();
        // A condition that is never true runs all 40 frames, 5 s. That covers the one-second wait
        // before the upload in the second case and leaves time for a surplus report to show.
        world.FramesUntil([&] { return false; }, Frame, 40);
        std::vector<int32_t> expected{34161, 34161};
        expected.insert(expected.end(), c.SentAfterTheFailure.begin(), c.SentAfterTheFailure.end());
        EXPECT_EQ(scoresSent(*fake), expected);
        EXPECT_EQ(fake->Statistics.at("Score"), 34161);
        EXPECT_EQ(Settings::GetInt(ProfileManager::ConfirmedScoreKey), 34161);
        EXPECT_TRUE(Log::Contains(LogLevel::Info, "Sending the best score 34161 to the leaderboard"));
    }
}

TEST(ProfileScoreTest, AStartAfterALostBestScoreSendsItWhenTheProfileLoads) {
    // The best never reached the board before the game was closed; the store still says so.
    ProfileData stored = ProfileData::CreateDefault(1);
    stored.HighScore = 34161;
    {
        auto fake = signedInBackend();
        ProfileWorld world(fake);
        Settings::SetString("ProfileData", stored.ToJson());
        // Both numbers are in the store, so a new start can see that 34161 is above the confirmed
        // 22464 without any memory of the failed report.
        Settings::SetInt(ProfileManager::ConfirmedScoreKey, 22464);
        ProfileManager::Load();
        ASSERT_TRUE(world.FramesUntil(
            [&] { return Settings::GetInt(ProfileManager::ConfirmedScoreKey) == 34161; }, Frame));
        // Another 2.5 s, in which a second report of the same score would appear.
        world.FramesUntil([&] { return false; }, Frame, 20);
        EXPECT_EQ(scoresSent(*fake), std::vector<int32_t>{34161});
    }

    // Signed out, nothing is tried.
    ProfileWorld offline(std::make_shared<FakeGameBackend>());
    Settings::SetString("ProfileData", stored.ToJson());
    ProfileManager::Load();
    // No confirmed score is stored here, so the best counts as unsent. While signed out, neither
    // Load nor this direct call gets it confirmed.
    ProfileManager::ReportBestScore();
    offline.FramesUntil([&] { return false; }, Frame, 10);
    EXPECT_FALSE(Settings::HasKey(ProfileManager::ConfirmedScoreKey));
}

TEST(ProfileScoreTest, ASignInSendsABestTheBoardLacks) {
    // The profile loads signed out; the sign-in that follows is the backend's first answer.
    auto fake = std::make_shared<FakeGameBackend>();
    ProfileWorld world(fake);
    ProfileData stored = ProfileData::CreateDefault(1);
    stored.HighScore = 34161;
    Settings::SetString("ProfileData", stored.ToJson());
    ProfileManager::Load();
    // Initialised without a frame, because the load was signed out. AuthController is added only
    // after this, so the report can come from the sign-in and not from the load.
    ASSERT_TRUE(initialized());
    GameObject::Create("Auth").AddComponent<AuthController>();
    ASSERT_TRUE(world.FramesUntil([] { return AuthController::LoggedIn.Get(); }, Frame));
    world.FramesUntil([&] { return false; }, Frame, 20);
    // With no confirmed score stored, the best counts as missing from the board and is sent once;
    // the confirmation is then written for the first time.
    EXPECT_EQ(scoresSent(*fake), std::vector<int32_t>{34161});
    EXPECT_EQ(Settings::GetInt(ProfileManager::ConfirmedScoreKey), 34161);
}

} // namespace
} // namespace wr
