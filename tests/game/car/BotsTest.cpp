#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "game/car/BotsManager.h"
#include "game/car/CarFixture.h"
#include "game/car/ScoreController.h"
#include "game/state/GameManager.h"

namespace wr {
namespace {

// The player's car of CarFixture and a bot made from the same template behind it.
class BotCarTest : public test::CarFixture {
protected:
    TubeCarController* bot = nullptr;

    void SetUp() override {
        CarFixture::SetUp();
        GameObject* made = GameObject::Instantiate("Cars/car_2");
        ASSERT_NE(made, nullptr);
        bot = made->GetComponent<TubeCarController>();
        bot->InitializeBot();
    }

    // An obstacle piece (a 1-unit trigger box) at `at`, on the obstacles' layer unless told otherwise.
    static GameObject& PieceAt(glm::vec3 at, const char* layer = "Obstacles") {
        BoxCollider& box = ObstaclePiece();
        box.Object().SetLayer(Layers::NameToLayer(layer));
        box.GetTransform().SetPosition(at);
        return box.Object();
    }
};

TEST_F(BotCarTest, ItStartsTenUnitsBehindThePlayerAndDrivesFromTheTopOfTheTube) {
    EXPECT_EQ(bot->Mode(), TubeCarMode::Bot);
    EXPECT_FALSE(bot->modelOnly);
    const glm::vec3 start = bot->GetTransform().Position();
    EXPECT_NEAR(start.z, Position().z - 10, 1e-4f);
    world.PhysicsStep();
    const glm::vec3 at = bot->GetTransform().Position();
    // Its angle was still 0: the top of the tube (it has just begun to steer away from the player's car
    // ahead of it in its lane, at the bottom where it was made).
    EXPECT_NEAR(at.x, 0, 1e-2f);
    EXPECT_NEAR(at.y, 4.7f, 1e-4f);
    EXPECT_NE(A::steerInput(*bot), 0);
    EXPECT_FLOAT_EQ(bot->Speed(), 1);
}

// The bot looks 20 units ahead along three lanes: its own and one unit to each side along the wall.
// Anything of the obstacles or the player's layer there makes it steer to its random side; else it drives
// straight and draws the side for the next time.
TEST_F(BotCarTest, ItSteersToItsRandomSideWhileItsRaysSeeSomethingAhead) {
    // The bot on top of the tube heading +z (right = +x), far ahead of the player's car.
    const glm::vec3 from(0.0f, 4.7f, 100.0f);
    struct Case {
        const char* what;
        glm::vec3 offset; // of the piece from the bot
        const char* layer;
        bool blocked;
    };
    const Case cases[] = {
        {"nothing ahead", {0, 0, -30}, "Obstacles", false},
        {"in its own lane", {0, 0, 10}, "Obstacles", true},
        {"in the lane to its right", {1, 0, 10}, "Obstacles", true},
        {"in the lane to its left", {-1, 0, 10}, "Obstacles", true},
        {"between the lanes' reach and beyond", {2.2f, 0, 10}, "Obstacles", false},
        {"19 units ahead: its face inside the reach", {0, 0, 19}, "Obstacles", true},
        {"21 units ahead: out of reach", {0, 0, 21}, "Obstacles", false},
        {"behind it", {0, 0, -5}, "Obstacles", false},
        {"the player's layer ahead", {0, 0, 15}, "Player", true},
        {"a layer it does not look at", {0, 0, 10}, "Default", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot->GetTransform().SetPosition(from);
        bot->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        GameObject& piece = PieceAt(from + c.offset, c.layer);
        Physics::SyncTransforms();
        A::randomSteerInput(*bot) = -1;
        A::steerInput(*bot) = 0.5f;

        A::botLogic(*bot);
        if (c.blocked) {
            EXPECT_EQ(A::steerInput(*bot), -1) << "steers to its side";
            EXPECT_EQ(A::randomSteerInput(*bot), -1) << "keeps its side while blocked";
        } else {
            EXPECT_EQ(A::steerInput(*bot), 0) << "drives straight";
            const float side = A::randomSteerInput(*bot);
            EXPECT_TRUE(side == 1 || side == -1) << side;
        }
        piece.SetActive(false);
    }

    // The player's own car in the bot's lane counts too.
    car->GetTransform().SetPosition(from + glm::vec3(0, 0, 12));
    bot->GetTransform().SetPosition(from);
    Physics::SyncTransforms();
    A::randomSteerInput(*bot) = 1;
    A::botLogic(*bot);
    EXPECT_EQ(A::steerInput(*bot), 1) << "a bot whose rays see the player's car steers away";
}

TEST_F(BotCarTest, ItsSideIsLeftOrRightWithEqualChance) {
    bot->GetTransform().SetPosition({0.0f, 4.7f, 500.0f});
    Physics::SyncTransforms();
    int right = 0;
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        A::botLogic(*bot);
        right += A::randomSteerInput(*bot) > 0 ? 1 : 0;
    }
    EXPECT_NEAR(double(right) / draws, 0.5, 0.04);
}

TEST_F(BotCarTest, ItChasesThePlayersThresholdPlusTenUntilItIsMoreThanTenAhead) {
    A::threshold(*car) = 30;
    struct Case {
        const char* what;
        float lead; // bot z minus player z
        float target;
    };
    const Case cases[] = {
        {"behind", -10, 40},          {"level", 0, 40},
        {"exactly 10 ahead", 10, 40}, {"more than 10 ahead", 10.5f, 30},
        {"far ahead", 60, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot->GetTransform().SetPosition({0.0f, 4.7f, Position().z + c.lead});
        A::botLogic(*bot);
        EXPECT_FLOAT_EQ(bot->CurrentSpeedThreshold(), c.target);
    }
    // Nitro does not change the rule: the player passes the bot, and it catches up afterwards.
    A::nitroTimer(*car) = 5;
    bot->GetTransform().SetPosition({0.0f, 4.7f, Position().z - 3});
    A::botLogic(*bot);
    EXPECT_FLOAT_EQ(bot->CurrentSpeedThreshold(), 40);
}

// Driven: the bot catches up from 10 behind, overtakes and then cruises a little over 10 ahead at the
// player's speed; it never steps its own threshold.
TEST_F(BotCarTest, ItOvertakesAndCruisesAboutTenUnitsAhead) {
    car->Tuning.increaseSpeedEachNSeconds = 9999; // the player holds 30
    A::threshold(*car) = 30;
    A::speed(*car) = 30;
    Steps(50 * 20);
    const float lead = bot->GetTransform().Position().z - Position().z;
    EXPECT_GT(lead, 10);
    EXPECT_LT(lead, 12);
    EXPECT_NEAR(bot->Speed(), 30, 0.01f);
    EXPECT_FLOAT_EQ(bot->CurrentSpeedThreshold(), 30);
    EXPECT_FALSE(bot->Dead);
}

// The game scene: the bot comes on the first frame after 10 s of Playing, and every state change takes it
// away.
class BotsManagerTest : public test::GameFixture {
protected:
    void SetUp() override { LoadGame(); }

    static BotsManager& Manager() {
        BotsManager* manager = FindObjectOfType<BotsManager>();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    static TubeCarController* Bot() {
        const auto& bots = Manager().Bots();
        return bots.empty() ? nullptr : bots.front().Get();
    }
    static size_t Generated() {
        size_t n = 0;
        for (const LogEntry& e : Log::Entries())
            n += e.Message == "Generate bot" ? 1 : 0;
        return n;
    }
    // Frames of 0.25 s: 40 of them are exactly 10 s.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / 0.25 + 0.5), 0.25); }
};

TEST_F(BotsManagerTest, OneBotComesAfterTenSecondsOfPlayingAndStaysForTheRun) {
    GameManager::OnStartPlaying();
    Seconds(10);
    EXPECT_EQ(Bot(), nullptr) << "not at 10 s exactly";
    EXPECT_EQ(Generated(), 0u);

    world.Frame(0.25);
    TubeCarController* bot = Bot();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(Generated(), 1u);
    EXPECT_EQ(bot->Mode(), TubeCarMode::Bot);
    EXPECT_FALSE(bot->modelOnly);
    EXPECT_NE(bot->GetCarData(), nullptr) << "a car of the catalogue";
    EXPECT_NEAR(bot->GetTransform().Position().z, Car()->GetTransform().Position().z - 10, 1e-3f);
    EXPECT_EQ(BotsManager::Made->Created, 1);

    // The bot's car carries a collector too; its coming leaves the run's coins as they were.
    ScoreController::SetCoins(12);
    world.Frame(0.25);
    EXPECT_EQ(ScoreController::Coins(), 12);

    Seconds(30);
    EXPECT_EQ(Bot(), bot) << "the list is emptied only by a state change";
    EXPECT_EQ(Generated(), 1u) << "later attempts find the bot and do nothing";
    EXPECT_EQ(BotsManager::Made->Created, 1);
}

TEST_F(BotsManagerTest, EveryStateChangeRemovesTheBotAndOnlyPlayingMakesOne) {
    struct Change {
        const char* what;
        void (*raise)();
    };
    const Change changes[] = {
        {"finish", GameManager::OnFinishPlaying},
        {"menu", GameManager::ResetGameScene},
        {"playing again", GameManager::OnStartPlaying},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        GameManager::OnStartPlaying();
        Seconds(10.25);
        TubeCarController* bot = Bot();
        ASSERT_NE(bot, nullptr);
        const Ref<GameObject> object = bot->Object().Handle();

        c.raise();
        EXPECT_TRUE(Manager().Bots().empty());
        world.Frame(0.25);
        EXPECT_FALSE(object) << "its car is destroyed";
        Seconds(9.75);
        EXPECT_EQ(Bot(), nullptr) << "the timer restarted at the change";
        world.Frame(0.25);
        EXPECT_EQ(Bot() != nullptr, GameManager::GameState() == GameState::Playing);
        GameManager::ResetGameScene();
        world.Frame(0.25);
    }
}

TEST_F(BotsManagerTest, ARunRestartedWithinTenSecondsNeverGetsABot) {
    GameManager::OnStartPlaying();
    Seconds(6);
    GameManager::ResetGameScene();
    GameManager::OnStartPlaying();
    Seconds(6);
    EXPECT_EQ(Bot(), nullptr);
    EXPECT_EQ(Generated(), 0u);
    Seconds(4.25);
    EXPECT_NE(Bot(), nullptr);
}

} // namespace
} // namespace wr
