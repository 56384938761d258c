#include <gtest/gtest.h>

#include <cmath>

#include "engine/Rendering.h"
#include "game/car/CarFixture.h"
#include "game/state/GameManager.h"
#include "game/track/CurveLevelController.h"

namespace wr {
namespace {

// A bend controller and the player's car (whose "World pivot" it bends around), reset by a Menu change.
// The car's speed is set by hand; frames only, so nothing moves it.
class CurveLevelControllerTest : public test::CarFixture {
protected:
    CurveLevelController* bending = nullptr;

    void SetUp() override {
        bending = &GameObject::Create("CurveLevelController").AddComponent<CurveLevelController>();
        CarFixture::SetUp();
        GameManager::OnOpenMenu();
        A::speed(*car) = car->MaxSpeed();
    }
    static glm::vec2 Drawn() { return glm::vec2(WorldBend::Bend()); }
    // Frames of 0.1 s until the current swing gives way to the next one.
    int FramesToNextSwing() {
        const glm::vec2 target = bending->TargetBend();
        const float timer = bending->Timer();
        int frames = 0;
        while (bending->TargetBend() == target && bending->Timer() <= timer && frames < 10000) {
            world.Frame(0.1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(CurveLevelControllerTest, TheHoldIs36OverTheSidewaysBendPlusTheVerticalOneWithinOneToFifteen) {
    struct Case {
        float x, y, hold;
    };
    const Case cases[] = {
        {3, -2, 14}, {-3, 2, 14}, {0.5f, 1, 15}, {0, 0, 15}, {0, -6, 15}, {6, 0, 6}, {-6, 6, 12}, {40, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CurveLevelController::Hold(c.x, c.y), c.hold) << c.x << ", " << c.y;
}

TEST_F(CurveLevelControllerTest, TheWorldStaysStraightUntilActivatedAndTheFirstHoldDrained) {
    const Transform* pivot = car->GetTransform().Find("World pivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(WorldBend::Pivot(), &pivot->Object()) << "bent around the point ahead of the car";
    Frames(200, 0.1);
    EXPECT_EQ(Drawn(), glm::vec2(0));
    EXPECT_FLOAT_EQ(bending->Timer(), 10);

    CurveLevelController::Activate();
    world.Frame(0.1);
    EXPECT_NEAR(bending->Timer(), 9.8f, 1e-5f) << "2 x speed share x dt at full speed";
    A::speed(*car) = car->MaxSpeed() / 2;
    world.Frame(0.1);
    EXPECT_NEAR(bending->Timer(), 9.7f, 1e-5f) << "half as fast at half speed";
    A::speed(*car) = car->MaxSpeed();
    Frames(45, 0.1);
    EXPECT_EQ(Drawn(), glm::vec2(0)) << "still straight while the hold drains";

    // The first random bend: its targets, its hold, and a 10 s swing toward it.
    const int frames = FramesToNextSwing();
    EXPECT_LE(frames, 5) << "0.7 left: four frames drain it, the fifth starts the swing";
    const glm::vec2 target = bending->TargetBend();
    EXPECT_NE(target, glm::vec2(0));
    EXPECT_LE(std::abs(target.x), 6);
    EXPECT_LE(std::abs(target.y), 6);
    EXPECT_FLOAT_EQ(bending->Timer(), CurveLevelController::Hold(target.x, target.y));
    EXPECT_NEAR(Drawn().x, target.x * 0.01f, 1e-5f) << "the swing's first frame";
    Frames(9, 0.1);
    EXPECT_NEAR(Drawn().x, target.x * 0.1f, 1e-4f);
    EXPECT_NEAR(Drawn().y, target.y * 0.1f, 1e-4f);
    EXPECT_EQ(Drawn(), bending->CurrentBend());
}

// At full speed a hold (at most 7.5 s) ends before a swing (10 s) arrives: the return to straight starts
// from where the bend is, and one cut short is followed by another return with a hold of 15.
TEST_F(CurveLevelControllerTest, ASwingCutShortIsFollowedByAReturnToStraight) {
    CurveLevelController::Activate();
    FramesToNextSwing();
    const glm::vec2 first = bending->TargetBend();

    FramesToNextSwing();
    EXPECT_EQ(bending->TargetBend(), glm::vec2(0)) << "back to straight";
    EXPECT_FLOAT_EQ(bending->Timer(), CurveLevelController::Hold(first.x, first.y))
        << "held as long as the bend being left asks";
    const glm::vec2 bent = Drawn();
    EXPECT_NE(bent, glm::vec2(0));
    EXPECT_LT(glm::length(bent), glm::length(first)) << "it had not arrived";

    FramesToNextSwing();
    EXPECT_EQ(bending->TargetBend(), glm::vec2(0)) << "still bent: another return";
    EXPECT_FLOAT_EQ(bending->Timer(), 15);

    // A Menu change straightens the world at once and stops the cycle.
    GameManager::ResetGameScene();
    EXPECT_EQ(Drawn(), glm::vec2(0));
    EXPECT_FALSE(CurveLevelController::BendingActive.Get());
    Frames(100, 0.1);
    EXPECT_EQ(Drawn(), glm::vec2(0));
}

TEST_F(CurveLevelControllerTest, TheBendFreezesWhileThePlayersCarIsDead) {
    CurveLevelController::Activate();
    FramesToNextSwing();
    Frames(20, 0.1);
    const glm::vec2 bent = Drawn();
    const float timer = bending->Timer();
    car->Dead = true;
    Frames(50, 0.1);
    EXPECT_EQ(Drawn(), bent);
    EXPECT_EQ(bending->Timer(), timer);
    // Revived (a continue): the swing goes on from where it stood.
    car->Dead = false;
    world.Frame(0.1);
    EXPECT_NE(Drawn(), bent);
    EXPECT_LT(bending->Timer(), timer);
}

TEST_F(CurveLevelControllerTest, NothingReachesTheWorldBendInAFrameWhereTheBendDidNotChange) {
    WorldBend::SetBend({1.0f, 2.0f, 0.0f}); // set by someone else
    Frames(10, 0.1);
    EXPECT_EQ(Drawn(), glm::vec2(1, 2)) << "a straight world that stays straight sends nothing";
    CurveLevelController::Activate();
    FramesToNextSwing();
    EXPECT_NE(Drawn(), glm::vec2(1, 2)) << "a changing bend is sent every frame";
}

} // namespace
} // namespace wr
