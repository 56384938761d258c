/*
 * Checks what happens when the player's car meets an obstacle: protection, the crash and its order
 * of steps, revival, pickups and boosters, shattered pieces and the full-circle count. Most tests
 * set the car's timers and speed directly and call its trigger handler, so no time passes between
 * the set-up and the hit; one test lets the physics find the contact. The nitro timer runs on
 * below zero after nitro ends, and that negative part decides whether the car is still protected.
 * Crash effects come from listeners on shared events, so the order in which the fixtures build
 * things is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/Random.h"
#include "engine/Shatter.h"
#include "game/car/CarAudio.h"
#include "game/car/RunFixture.h"
#include "game/presentation/QualityManager.h"

namespace wr {
namespace {

// The player's car with the HUD's timer icons and the finish stand-ins, and obstacle pieces to hit.
class TubeCarCollisionTest : public test::RunFixture {
protected:
    // Listeners join the crash event as these parts are built, so the build order is the listening
    // order. Here the effects listen after the offer, although the order tests expect other
    // effects between them; moving a line changes what those tests prove.
    void SetUp() override {
        RunFixture::SetUp(); // the mission tracking first
        BuildHud();
        BuildFinish();                                                // then the continue offer
        GameObject::Create("Quality").AddComponent<QualityManager>(); // and the screen effects last
        StartRun();
    }

    // A plain piece the car can hit: a trigger box tagged "Obstacle".
    static BoxCollider& Piece(const char* tag = "Obstacle") {
        GameObject& piece = GameObject::Create("piece");
        piece.SetTag(tag);
        piece.SetLayer(Layers::NameToLayer("Obstacles"));
        BoxCollider& box = piece.AddComponent<BoxCollider>(glm::vec3(1.0f));
        box.IsTrigger = true;
        return box;
    }
    // Calls the handler directly, so the timers have not run down between being set and being
    // read.
    void Hit(Collider& piece) { car->OnTriggerEnter(piece); }
    bool ExplosionShown() const { return car->explosion->ActiveSelf(); }
    glm::vec3 BodyAt() const { return car->carBody->GetTransform().LocalPosition(); }
};

// A hit under a shield cuts the time left to 0.5 s at most: 5 s becomes 0.5, while 0.3 s stays.
// Running nitro leaves both timers alone. After nitro the limit is exclusive: at -1.5 the car is
// protected, at exactly -2 it crashes.
TEST_F(TubeCarCollisionTest, ProtectionComesFromTheShieldNitroAndTheTwoSecondsAfterNitro) {
    struct Case {
        const char* what;
        float shield, nitro;
        bool crashes;
        float shieldAfter;
        bool iconStays;
    };
    const Case cases[] = {
        {"5 s of shield, no nitro: used up to 0.5 s", 5, -5, false, 0.5f, false},
        {"0.3 s of shield stays 0.3 s", 0.3f, -5, false, 0.3f, false},
        {"during nitro nothing changes", 5, 3, false, 5, true},
        {"1.5 s after nitro", 0, -1.5f, false, 0, false},
        {"2 s after nitro, no shield", 0, -2, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes a crash of an earlier row, since a dead car would not answer the next hit in the
        // same way.
        car->Dead = false;
        A::shieldTimer(*car) = c.shield;
        A::nitroTimer(*car) = c.nitro;
        // Lights the icon for each row, so that one found off afterwards was switched off by the
        // hit.
        PowerUpView::Activate(BonusType::Shield, 10);
        BoxCollider& piece = Piece();
        // The reports add up over the rows, so each row compares with the count just before its
        // own hit.
        const int destroyed = Reports(QuestType::DestroyObstacle);

        Hit(piece);
        EXPECT_FALSE(piece.Object().ActiveSelf()) << "the piece is knocked away in every case";
        EXPECT_EQ(car->Dead, c.crashes);
        // A piece counts as destroyed only if the car survives it; the fatal one is reported as a
        // death instead.
        EXPECT_EQ(Reports(QuestType::DestroyObstacle), destroyed + (c.crashes ? 0 : 1));
        if (!c.crashes) {
            EXPECT_FLOAT_EQ(A::shieldTimer(*car), c.shieldAfter);
            EXPECT_FLOAT_EQ(A::nitroTimer(*car), c.nitro);
            EXPECT_EQ(View(BonusType::Shield).IsActive(), c.iconStays);
        }
    }
    EXPECT_EQ(Reports(QuestType::Death), 1);
}

// The first crash opens the offer; paid, the run goes on, and the second crash has no continue left (a
// first profile allows one), so the run ends inside the crash, before its death is reported and shown.
TEST_F(TubeCarCollisionTest, ACrashRunsItsStepsInOrderWithTheOfferBeforeTheDeath) {
    // Far past the two seconds of protection that follow nitro, so the first hit is a crash.
    A::nitroTimer(*car) = -5;
    // A snapshot taken at the moment the state turns to Finish, which happens while the second hit
    // is still being handled. The -1 shows up in the checks if that moment never comes.
    struct AtFinish {
        bool dead = false, explosion = false, deathEffect = false;
        float bodyZ = 0;
        int deaths = -1;
    } seen;
    EventToken token = GameManager::OnChangeGameState.Subscribe([&](GameState state) {
        if (state != GameState::Finish)
            return;
        seen = {car->Dead, ExplosionShown(), QualityManager::IsDeathEffectOn(), BodyAt().z,
                Reports(QuestType::Death)};
    });

    Hit(Piece());
    EXPECT_TRUE(SaveMeUI::IsShowing());
    EXPECT_TRUE(QualityManager::IsDeathEffectOn());
    // The key that pays for the continue.
    ProfileManager::AddKeys(1);
    SaveMeUI::Instance->Get()->onClick_Save();
    ASSERT_FALSE(car->Dead);
    EXPECT_FALSE(QualityManager::IsDeathEffectOn());
    // A step is 0.02 s, so 101 steps make 2.02 s, just past the shield.
    Steps(101); // past the revival's 2 s of shield

    Hit(Piece());
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
    EXPECT_FALSE(SaveMeUI::IsShowing());
    EXPECT_TRUE(seen.dead);
    EXPECT_TRUE(seen.explosion);
    EXPECT_FLOAT_EQ(seen.bodyZ, -2000.0f) << "the body goes out of sight before the offer opens";
    // This 1 is the first crash's report; the second is added after the snapshot, as the count of
    // 2 below shows.
    EXPECT_EQ(seen.deaths, 1) << "the mission report comes after the offer";
    EXPECT_FALSE(seen.deathEffect) << "so does the death effect";
    EXPECT_EQ(Reports(QuestType::Death), 2);
    EXPECT_TRUE(QualityManager::IsDeathEffectOn()) << "the finish screen shows the death";

    // Dead, the car ignores further hits for its own fate; the pieces still give way.
    BoxCollider& next = Piece();
    Hit(next);
    EXPECT_FALSE(next.Object().ActiveSelf());
    EXPECT_EQ(Reports(QuestType::Death), 2);
}

// The listeners of the crash come in one order (missions, offer, effects) and the crash's steps in
// another: what each step does is seen by a watcher that comes before all of them and by one after.
class CrashOrderTest : public TubeCarCollisionTest {
protected:
    std::vector<std::string> order; // each effect once, as it is first seen
    EventToken before, after;

    // Subscribes one watcher before the base set-up creates the other listeners and one after it.
    // The first sees what earlier steps left behind, the second what the current step has just
    // done.
    void SetUp() override {
        before = TubeCarController::OnCrashed.Subscribe([this](TubeCarController::CrashStep) { look(); });
        TubeCarCollisionTest::SetUp();
        after = TubeCarController::OnCrashed.Subscribe([this](TubeCarController::CrashStep) { look(); });
    }
    // Polls the four states and records each name the first time its state is on. Nothing is
    // removed, so an effect that ends later keeps its place.
    void look() {
        const bool now[] = {car->GetComponent<CarAudio>()->CrashSource()->IsPlaying(),
                            Reports(QuestType::Death) > 0, QualityManager::IsDeathEffectOn(),
                            SaveMeUI::IsShowing()};
        // Effects first seen in the same look are recorded in this order. The offer stands last
        // here but is expected second, so the test can pass only if the offer is seen in an
        // earlier look than the death's report and effect.
        const char* names[] = {"crash sound", "death reported", "death effect", "continue offer"};
        for (size_t i = 0; i < std::size(names); ++i)
            if (now[i] && std::find(order.begin(), order.end(), names[i]) == order.end())
                order.push_back(names[i]);
    }
};

TEST_F(CrashOrderTest, TheSoundThenTheOfferThenTheDeathReportAndEffectWhoeverListensFirst) {
    A::nitroTimer(*car) = -5;
    int revived = 0;
    EventToken revival = TubeCarController::OnRevived.Subscribe([&] { ++revived; });

    Hit(Piece());
    EXPECT_EQ(order,
              (std::vector<std::string>{"crash sound", "continue offer", "death reported", "death effect"}));
    // The event is raised once per step, so a listener that ignored the step it was given would
    // report the death several times.
    EXPECT_EQ(Reports(QuestType::Death), 1) << "one report, though the crash is raised step by step";

    ProfileManager::AddKeys(1);
    SaveMeUI::Instance->Get()->onClick_Save();
    EXPECT_EQ(revived, 1) << "the continue revives the car and says so";
    EXPECT_FALSE(QualityManager::IsDeathEffectOn());
}

TEST_F(TubeCarCollisionTest, ARevivalLeavesExactlyTwoSecondsOfShieldAndNoBubble) {
    const glm::vec3 bodyStart = BodyAt();
    A::nitroTimer(*car) = -5;
    A::speed(*car) = 30;
    Hit(Piece());
    ASSERT_TRUE(car->Dead);

    // Revives directly, without the offer or a key, to look at the car's part alone.
    car->ActivateSaveMe();
    EXPECT_FALSE(car->Dead);
    EXPECT_FALSE(ExplosionShown());
    EXPECT_EQ(BodyAt(), bodyStart);
    EXPECT_FLOAT_EQ(A::shieldTimer(*car), 2.0f);
    EXPECT_FLOAT_EQ(car->Speed(), 30.0f) << "speed and place are kept";
    EXPECT_FALSE(car->shieldAnimator->GetBool("Active"));
    // 98 steps are 1.96 s, still inside the 2 s of shield; three more make 2.02 s.
    Steps(98);
    EXPECT_TRUE(car->IsShield());
    Steps(3);
    EXPECT_FALSE(car->IsShield());
}

// Three ways for a hit not to crash: an untagged object is ignored and stays, a bot removes the
// piece but lives, and a car that is only a model leaves even an obstacle standing. None of them
// counts towards the quest of destroyed obstacles.
TEST_F(TubeCarCollisionTest, NothingButAnObstacleCountsAndBotsOrModelsNeverCrash) {
    A::nitroTimer(*car) = -5;
    BoxCollider& wall = Piece("Untagged");
    Hit(wall);
    EXPECT_TRUE(wall.Object().ActiveSelf());
    EXPECT_FALSE(car->Dead);

    A::mode(*car) = TubeCarMode::Bot;
    BoxCollider& byBot = Piece();
    Hit(byBot);
    EXPECT_FALSE(byBot.Object().ActiveSelf()) << "a bot knocks the piece away";
    EXPECT_FALSE(car->Dead);

    A::mode(*car) = TubeCarMode::Player;
    car->modelOnly = true;
    BoxCollider& byModel = Piece();
    Hit(byModel);
    EXPECT_TRUE(byModel.Object().ActiveSelf());
    EXPECT_FALSE(car->Dead);
    EXPECT_EQ(Reports(QuestType::DestroyObstacle), 0);
}

TEST_F(TubeCarCollisionTest, AShatteredPieceSendsItsChunksAheadInOrder) {
    GameObject& piece = GameObject::Create("breakable");
    piece.SetTag("Obstacle");
    BoxCollider& box = piece.AddComponent<BoxCollider>(glm::vec3(2.0f));
    box.IsTrigger = true;
    // Two chunks: one beside the car (pushed the hardest), one 3.5 units off.
    const std::vector<glm::vec3> at = {{0.5f, -4.7f, 0.0f}, {3.0f, -2.0f, 1.0f}};
    for (const glm::vec3& p : at)
        GameObject::Create("chunk", &piece.GetTransform()).GetTransform().SetPosition(p);
    Shatter& shatter = piece.AddComponent<Shatter>();
    A::speed(*car) = 40;
    A::shieldTimer(*car) = 5;

    // The same seed is set again before the expected values are worked out, so the loop below
    // repeats the car's draws. It has to take them in the same order: for each chunk one for the
    // push, then three for the spin.
    Random::Seed(7);
    Hit(box);
    ASSERT_TRUE(shatter.IsReleased());
    EXPECT_TRUE(piece.ActiveSelf()) << "a shattered piece stays, in chunks";

    Random::Seed(7);
    for (size_t i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 radial = glm::normalize(glm::vec3(at[i].x, at[i].y, 0.0f));
        // Mostly straight ahead, with a slight lean away from the tube's axis. The radial part
        // leaves z out, so it points purely sideways.
        const glm::vec3 direction = glm::normalize(glm::vec3(0, 0, 1) + 0.05f * radial);
        const float d = glm::distance(at[i], Position());
        // The push falls with distance down to a floor: from 3 units on the factor is 1, so the
        // far chunk gets between 40 * 1.1 = 44 and 40 * 1.5 = 60.
        const float push = 40.0f * std::clamp(4.0f - d, 1.0f, 4.0f) * Random::Range(1.1f, 1.5f);
        // Separate declarators fix the order of the draws; as arguments of one vector constructor
        // they could be evaluated in any order.
        const float a = Random::Range(-1.0f, 1.0f), b = Random::Range(-1.0f, 1.0f),
                    c = Random::Range(-1.0f, 1.0f);
        RigidBody* body = shatter.ChunkBody(i);
        ASSERT_NE(body, nullptr);
        // The push acts as an impulse, so a heavier chunk leaves more slowly.
        const glm::vec3 expected = direction * push / body->Mass;
        EXPECT_NEAR(glm::distance(body->Velocity(), expected), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(body->AngularVelocity(), glm::vec3(a, b, c) * glm::pi<float>()), 0.0f,
                    1e-4f);
    }
}

TEST_F(TubeCarCollisionTest, ADrivingCarHitsAnObstacleAheadThroughThePhysicsContacts) {
    A::nitroTimer(*car) = -5;
    A::speed(*car) = 20;
    BoxCollider& piece = Piece();
    // At 20 units a second a step covers about 0.4 units, so the 50 steps of the loop reach well
    // beyond a piece 6 units ahead.
    piece.Object().GetTransform().SetPosition({0.0f, -4.7f, 6.0f});
    for (int i = 0; i < 50 && !car->Dead; ++i)
        world.PhysicsStep();
    EXPECT_TRUE(car->Dead);
    EXPECT_FALSE(piece.Object().ActiveSelf());
}

// A pickup raises a timer to its own full time and never lowers it, so the result is the larger of
// the two. The rows use 10 s and 1 s, which works only while both pickup times lie between those
// values.
TEST_F(TubeCarCollisionTest, PickupsOfNitroAndShieldNeverShortenOrAddUp) {
    const float nitro = ProfileManager::GetBonusInfo("nitro");
    const float shield = ProfileManager::GetBonusInfo("shield");
    struct Case {
        const char* what;
        float left;
        float nitroAfter, shieldAfter;
    };
    const Case cases[] = {
        {"more time left than a pickup gives: unchanged", 10, 10, 10},
        {"less left: the pickup's full time, not the sum", 1, nitro, shield},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        A::nitroTimer(*car) = c.left;
        A::shieldTimer(*car) = c.left;
        car->ActivateNitro();
        car->ActivateShield();
        EXPECT_FLOAT_EQ(A::nitroTimer(*car), c.nitroAfter);
        EXPECT_FLOAT_EQ(A::shieldTimer(*car), c.shieldAfter);
    }
    EXPECT_TRUE(car->shieldAnimator->GetBool("Active")) << "a shield pickup shows the bubble";
    EXPECT_TRUE(View(BonusType::Nitro).IsActive());
    EXPECT_FLOAT_EQ(View(BonusType::Shield).Timer(), shield);
}

TEST_F(TubeCarCollisionTest, BoostersAndTheDoubleTapShieldSetTheirTimers) {
    car->ActivateStartNitro();
    EXPECT_FLOAT_EQ(A::nitroTimer(*car), 20.0f);
    EXPECT_FLOAT_EQ(A::shieldTimer(*car), 21.0f);
    EXPECT_FALSE(car->shieldAnimator->GetBool("Active"));
    EXPECT_FLOAT_EQ(View(BonusType::Nitro).Timer(), 20.0f);
    // Protected for 22 s in all: 20 s of nitro and the 2 s after it; the shield ends inside that span.
    Steps(1090);
    // 1090 steps are 21.8 s: the 21 s shield has ended and nitro has been over for 1.8 s. The 20
    // steps that follow bring it to 2.2 s, past the protection.
    EXPECT_TRUE(car->IsSlowDownAfterNitro());
    EXPECT_FALSE(car->IsShield());
    Steps(20);
    EXPECT_FALSE(car->IsSlowDownAfterNitro());

    car->ActivateSingleUseShield();
    EXPECT_FLOAT_EQ(A::shieldTimer(*car), 20.0f);
    EXPECT_FALSE(car->shieldAnimator->GetBool("Active")) << "no bubble for the double-tap shield";
    car->Dead = true;
    // Cleared so that time left from the first use cannot be taken for a new shield.
    A::shieldTimer(*car) = 0;
    car->ActivateSingleUseShield();
    EXPECT_FLOAT_EQ(A::shieldTimer(*car), 0.0f) << "nothing while dead";
}

TEST_F(TubeCarCollisionTest, AFullCircleFiresOncePerTurnOfTwoPiWithTheSameInput) {
    A::speed(*car) = 80;
    A::threshold(*car) = 80;
    A::nitroTimer(*car) = 100; // holds the speed, so the car turns at 3 rad/s
    // Returns how far the angle moved since the last call, without its sign. The lambda is mutable
    // because it keeps the previous angle in its own copy.
    auto turned = [this, last = A::angle(*car)]() mutable {
        const float now = A::angle(*car);
        const float step = std::abs(now - last);
        last = now;
        return step;
    };
    InputController::onPressRight();
    float sum = 0;
    int steps = 0;
    // A circle at 0.06 rad a step takes about 105 steps; the bound only keeps the loop from
    // running forever if the report never comes.
    while (Reports(QuestType::FullCircle) == 0 && steps < 1000) {
        Steps(1);
        ++steps;
        sum += turned();
    }
    EXPECT_GE(sum, 6.2831855f);
    // The sum may pass two pi by at most the step that completed the circle, about 0.06 rad, and
    // the limit leaves a little room for rounding.
    EXPECT_LT(sum - 6.2831855f, 0.07f) << "fired in the step that completed the circle";
    // Held on, the count starts again after the step that fired: another 2 pi for the next one.
    sum = 0;
    while (Reports(QuestType::FullCircle) == 1 && steps < 2000) {
        Steps(1);
        ++steps;
        sum += turned();
    }
    EXPECT_EQ(Reports(QuestType::FullCircle), 2);
    // Wider than above, because the count may begin and end within a step, and each end can be off
    // by about 0.06 rad.
    EXPECT_NEAR(sum, 6.2831855f, 0.13f);

    // A release restarts the count: half a circle, release, and 1.9 pi more fire nothing.
    Steps(100);
    InputController::onReleaseRight();
    Steps(2);
    InputController::onPressRight();
    sum = 0;
    const int before = Reports(QuestType::FullCircle);
    while (sum < 1.9f * glm::pi<float>()) {
        Steps(1);
        sum += turned();
    }
    EXPECT_EQ(Reports(QuestType::FullCircle), before);
    InputController::onReleaseRight();
}

TEST_F(TubeCarCollisionTest, TheGarageCarsNitroBurstLastsFourTenthsOfASecond) {
    car->modelOnly = true;
    GameObject& flames = *car->nitroParticles.Get();
    car->SecretAction();
    EXPECT_TRUE(flames.ActiveSelf());
    // Three frames make 0.375 s, still inside the burst. The last frame reaches 0.5 s, past 0.4 s
    // from the first press but only 0.125 s after the second, so flames that are off prove that
    // the second press did not extend the time.
    Frames(3, 0.125);
    car->SecretAction(); // a press during the burst restarts the effects, not the 0.4 s
    EXPECT_TRUE(flames.ActiveSelf());
    Frames(1, 0.125);
    EXPECT_FALSE(flames.ActiveSelf());
}

} // namespace
} // namespace wr
