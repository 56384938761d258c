/*
 * Checks the scripted backend that other tests can use in place of a real one. Calls are recorded
 * and their answers are delivered by world frames, after a delay that can be set for all
 * operations or for one. The tests collect successes and errors in a single list, so comparing it
 * checks both the outcomes and their order. The last case covers how a world is given its backend.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/World.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

class FakeGameBackendTest : public ::testing::Test {
protected:
    World world;
    std::shared_ptr<FakeGameBackend> fake = std::make_shared<FakeGameBackend>();
    std::vector<std::string> answers;

    IGameBackend::ErrorCallback recordError() {
        return [this](const BackendError& e) { answers.push_back("error: " + e.Report); };
    }
};

TEST_F(FakeGameBackendTest, AnswersArriveOnLaterFramesNeverInsideTheCall) {
    // With a delay of 3, two frames bring nothing and the third delivers the answer; the sign-in
    // takes effect only then.
    fake->DelayFrames = 3;
    fake->SignInWithCustomId(
        "device-id", true,
        [this](const BackendLogin& login) { answers.push_back("signed in " + login.PlayerId); },
        recordError());
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(fake->IsSignedIn());
    EXPECT_EQ(fake->Pending(), 1u);
    world.Frame(0.016);
    world.Frame(0.016);
    EXPECT_TRUE(answers.empty());
    world.Frame(0.016);
    EXPECT_EQ(answers, std::vector<std::string>{"signed in FAKE-PLAYER"});
    EXPECT_TRUE(fake->IsSignedIn());
    EXPECT_EQ(fake->Pending(), 0u);
    ASSERT_EQ(fake->CallsOf(BackendOperation::SignInWithCustomId).size(), 1u);
    EXPECT_EQ(fake->CallsOf(BackendOperation::SignInWithCustomId)[0].Name, "device-id");
}

TEST_F(FakeGameBackendTest, KeepsUserDataAndFailsAsScripted) {
    // Set directly, so the data calls work without a sign-in and its extra answer in the list.
    fake->SignedIn = true;
    fake->UpdateUserData(
        {{"PlayerData", "{}"}}, [this] { answers.push_back("saved"); }, recordError());
    // The outcome is fixed when the call is made. Fail and Succeed are both set before the frame,
    // yet the first read fails and the second succeeds.
    fake->Fail(BackendOperation::GetUserData, "Service unavailable");
    fake->GetUserData(
        {"PlayerData"}, [this](const auto&) { answers.push_back("read"); }, recordError());
    fake->Succeed(BackendOperation::GetUserData);
    // "Other" was never stored, so the map holds one record and the text reads "read 1 {}".
    fake->GetUserData(
        {"PlayerData", "Other"},
        [this](const std::map<std::string, UserDataRecord>& data) {
            answers.push_back("read " + std::to_string(data.size()) + " " + data.at("PlayerData").Value);
        },
        recordError());
    world.Frame(0.016);
    EXPECT_EQ(answers, (std::vector<std::string>{"saved", "error: Service unavailable", "read 1 {}"}));
    EXPECT_EQ(fake->UserData.at("PlayerData"), "{}");
}

TEST_F(FakeGameBackendTest, SignedOutCallsFailAndHeldAnswersNeverCome) {
    fake->UpdatePlayerStatistics(
        {{"Score", 120}}, [this] { answers.push_back("sent"); }, recordError());
    // This answer is held for good, so after ten frames it is still the one pending request.
    fake->SetDelay(BackendOperation::GetTitleData, FakeGameBackend::Never);
    fake->GetTitleData([this](const auto&) { answers.push_back("title data"); }, recordError());
    for (int i = 0; i < 10; ++i)
        world.Frame(0.016);
    EXPECT_EQ(answers, std::vector<std::string>{"error: Not signed in"});
    EXPECT_TRUE(fake->Statistics.empty());
    EXPECT_EQ(fake->Pending(), 1u);
    // The call is counted even though it failed and stored no statistics.
    EXPECT_EQ(fake->CountOf(BackendOperation::UpdatePlayerStatistics), 1u);
}

TEST_F(FakeGameBackendTest, TheGameReachesTheBackendOfItsWorld) {
    // Without one set, the world's backend is offline: signed out, every call failing later.
    EXPECT_FALSE(GameBackend::Instance->IsSignedIn());
    GameBackend::Instance->WritePlayerEvent(
        "finish", nullptr, [this] { answers.push_back("sent"); }, recordError());
    EXPECT_TRUE(answers.empty());
    world.Frame(0.016);
    EXPECT_EQ(answers, std::vector<std::string>{"error: The game backend is not available"});

    // Sets the backend of the current world only, as the nested world below shows.
    GameBackend::Instance = fake;
    EXPECT_EQ(&*GameBackend::Instance, fake.get());
    {
        World next; // a new world starts offline again
        EXPECT_NE(&*GameBackend::Instance, fake.get());
    }
}

} // namespace
} // namespace wr
