/*
 * Exercises the physics layer against small scenes built in code: boxes and spheres are placed,
 * stepped or ray-cast, and the results compared with distances worked out by hand. Boxes made by
 * the shared helper carry a component that records the trigger contacts it hears of, and a journal
 * shared through a global pointer keeps the order in which several objects were told. Most tests
 * drive the simulation by fixed physics steps alone; whole frames are run where destruction or
 * transform changes have to be taken in between cases. The expected numbers rest on a step of 0.02
 * s and on unit boxes reaching 0.5 from their centres.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

namespace wr {
namespace {

// Points at the running fixture's log between SetUp and TearDown and is null otherwise. Recorders
// made outside the fixture, as in PhysicsStepTest, therefore write no journal and only fill their
// own list.
std::vector<std::string>* journal = nullptr;

// Records the colliders it is told about; optionally runs a handler.
struct Recorder : Component {
    // Raw pointers in order of arrival, with repeats kept, so the size counts entries. After a
    // collider has been destroyed only the size may be used, not the pointer.
    std::vector<Collider*> Entered;
    std::function<void(Collider&)> Handler;
    // The contact is stored and journalled before the handler runs, so a handler that deactivates
    // or destroys something still leaves its own entry behind. A journal entry reads
    // "hearer<other": "first<car" means that first was told of car.
    void OnTriggerEnter(Collider& other) override {
        Entered.push_back(&other);
        if (journal)
            journal->push_back(Object().Name() + "<" + other.Object().Name());
        if (Handler)
            Handler(other);
    }
};

// Each test gets its own world and an empty log. TearDown clears the global pointer before the
// members are destroyed, so a recorder cannot reach a log that is already gone.
struct PhysicsTest : ::testing::Test {
    World world;
    std::vector<std::string> log;
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }

    // The position is local to the parent, which makes it a world position only when there is no
    // parent. The box has no body of its own and counts as static unless a RigidBody is added to
    // it or to an object above it.
    static GameObject& Box(const std::string& name, const glm::vec3& position, bool trigger,
                           const glm::vec3& size = glm::vec3(1), Transform* parent = nullptr) {
        GameObject& o = GameObject::Create(name, parent);
        o.GetTransform().SetLocalPosition(position);
        o.AddComponent<BoxCollider>(size).IsTrigger = trigger;
        o.AddComponent<Recorder>();
        return o;
    }
    // Gravity is switched off so that a dynamic body stays where it was put, or moves only by the
    // velocity a test gives it. Tests that need falling turn it on again or add the RigidBody
    // directly.
    static RigidBody& Body(GameObject& o, bool kinematic) {
        auto& body = o.AddComponent<RigidBody>();
        body.UseGravity = false;
        body.SetKinematic(kinematic);
        return body;
    }
    // Dereferences without a check: the object must come from Box or have been given a Recorder by
    // hand.
    static Recorder& Rec(GameObject& o) { return *o.GetComponent<Recorder>(); }
    // Advances physics only, n times 0.02 s, without running a world frame: 50 steps are one
    // second of simulated time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.PhysicsStep();
    }
};

TEST_F(PhysicsTest, LayersByNameAndMask) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    EXPECT_EQ(Layers::NameToLayer("Obstacles"), 9);
    EXPECT_EQ(Layers::NameToLayer("Tube"), 11);
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1) << "unnamed slots are not a layer called \"\"";
    EXPECT_EQ(Layers::LayerToName(10), "Bonus");
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    // Each name sets the bit of its layer number: 9 and 8 give 512 + 256 = 768. An unknown name
    // looks up as -1 and must add nothing instead of being used as a shift.
    EXPECT_EQ(Layers::GetMask({"Obstacles", "Player"}), (1u << 9) | (1u << 8));
    EXPECT_EQ(Layers::GetMask({"Obstacles", "Nope"}), 1u << 9);
    EXPECT_EQ(Layers::GetMask({}), 0u);
}

// Which side is the trigger and how the moving side moves; every case must enter once per touch.
struct PairCase {
    const char* Name;
    // Belongs to the box without a body; BodyTrigger and Kinematic describe the box that carries
    // one. At least one of the two boxes is a trigger in each row of the table.
    bool StaticTrigger;
    bool BodyTrigger;
    bool Kinematic;
};

TEST_F(PhysicsTest, TriggerEntersOncePerTouchAndAgainAfterLeaving) {
    const PairCase cases[] = {
        {"static trigger, kinematic solid", true, false, true},
        {"static trigger, dynamic solid", true, false, false},
        {"static solid, kinematic trigger", false, true, true},
        {"both triggers, dynamic", true, true, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject& fixed = Box("fixed", glm::vec3(0), c.StaticTrigger);
        GameObject& mover = Box("mover", glm::vec3(0.5f, 0, 0), c.BodyTrigger);
        Body(mover, c.Kinematic);

        // The boxes overlap by 0.5 for all 20 steps, so a contact reported per step instead of per
        // touch would show up as 20 entries.
        Steps(20);
        ASSERT_EQ(Rec(fixed).Entered.size(), 1u);
        EXPECT_EQ(Rec(fixed).Entered[0], mover.GetComponent<Collider>());
        ASSERT_EQ(Rec(mover).Entered.size(), 1u);
        EXPECT_EQ(Rec(mover).Entered[0], fixed.GetComponent<Collider>());

        // At x = 3 the gap is 2, which ends the pair. Leaving adds no entry, but it is what allows
        // the later return to count as a new touch.
        mover.GetTransform().SetPosition(glm::vec3(3, 0, 0));
        Steps(5);
        EXPECT_EQ(Rec(fixed).Entered.size(), 1u);
        // Boxes a hair apart do not touch, even with their bounds overlapping.
        mover.GetTransform().SetPosition(glm::vec3(1.01f, 0, 0));
        Steps(5);
        EXPECT_EQ(Rec(fixed).Entered.size(), 1u);

        // Overlaps by 0.1 along y, since the centres are 0.9 apart and the half sizes add up to 1.
        // Both sides must now have a second entry.
        mover.GetTransform().SetPosition(glm::vec3(0, 0.9f, 0));
        Steps(5);
        EXPECT_EQ(Rec(fixed).Entered.size(), 2u);
        EXPECT_EQ(Rec(mover).Entered.size(), 2u);

        // The next case builds its pair at the same place, so the old boxes have to be gone by
        // then. Leftovers would touch the new pair and spoil its counts of one.
        GameObject::Destroy(fixed);
        GameObject::Destroy(mover);
        world.Frame(0.01);
    }
}

// The box's nearest point to the ball is its corner at (0.5, 0.5). From (0.9, 0.9) that is 0.4 *
// sqrt(2) = 0.566 away, beyond the radius of 0.5; from (0.8, 0.8) it is 0.424, so the ball reaches
// in.
TEST_F(PhysicsTest, TouchingIsDecidedByShapesNotBounds) {
    GameObject& box = Box("box", glm::vec3(0), true);
    GameObject& ball = GameObject::Create("ball");
    ball.AddComponent<SphereCollider>(0.5f);
    Body(ball, true);
    // Off the box's corner: the bounds overlap, the shapes are 0.07 apart.
    ball.GetTransform().SetPosition(glm::vec3(0.9f, 0.9f, 0));
    Steps(3);
    EXPECT_TRUE(Rec(box).Entered.empty());
    ball.GetTransform().SetPosition(glm::vec3(0.8f, 0.8f, 0)); // 0.08 deep
    Steps(3);
    EXPECT_EQ(Rec(box).Entered.size(), 1u);
}

// Two colliders without a body report nothing even when one or both are triggers and they overlap,
// whether they were created that way or moved there later. An object needs a body on at least one
// side to be told of a touch.
TEST_F(PhysicsTest, StaticPairsNeverReport) {
    GameObject& a = Box("a", glm::vec3(0), true);
    GameObject& b = Box("b", glm::vec3(0.2f, 0, 0), false);
    GameObject& c = Box("c", glm::vec3(5, 0, 0), true);
    Steps(3);
    c.GetTransform().SetPosition(glm::vec3(0, 0.3f, 0)); // moved by code into both others
    Steps(3);
    for (GameObject* o : {&a, &b, &c})
        EXPECT_TRUE(Rec(*o).Entered.empty()) << o->Name();
}

TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndTheBodyObject) {
    GameObject& car = GameObject::Create("car");
    car.AddComponent<Recorder>();
    Body(car, false);
    // The car has a body but no collider of its own. The sensor spans z 1.5 to 2.5 and the wall 2
    // to 3, so the only contact comes through the child.
    GameObject& sensor = Box("sensor", glm::vec3(0, 0, 2), true, glm::vec3(1), &car.GetTransform());
    GameObject& wall = Box("wall", glm::vec3(0, 0, 2.5f), false);

    Steps(10);
    ASSERT_EQ(Rec(sensor).Entered.size(), 1u);
    EXPECT_EQ(Rec(sensor).Entered[0], wall.GetComponent<Collider>());
    ASSERT_EQ(Rec(car).Entered.size(), 1u) << "the body's object hears of its child's contacts";
    EXPECT_EQ(Rec(car).Entered[0], wall.GetComponent<Collider>());
    ASSERT_EQ(Rec(wall).Entered.size(), 1u);
    EXPECT_EQ(Rec(wall).Entered[0], sensor.GetComponent<Collider>())
        << "the other side gets the child collider";
    EXPECT_EQ(sensor.GetComponent<Collider>()->AttachedRigidBody(), car.GetComponent<RigidBody>());
    EXPECT_EQ(wall.GetComponent<Collider>()->AttachedRigidBody(), nullptr);
}

// The nose's front starts at z = 1.25 and the gate's near face is at 9.9, so 8.65 has to be
// covered at 10 per second: 0.865 s, within the 44th step. After 40 steps the gap is still 0.65.
// The nose is 0.5 long and advances 0.2 a step, so it cannot jump over the 0.2 thick gate.
TEST_F(PhysicsTest, ChildColliderMovesWithTheBody) {
    GameObject& car = GameObject::Create("car");
    car.AddComponent<Recorder>();
    RigidBody& body = Body(car, false);
    GameObject& nose = Box("nose", glm::vec3(0, 0, 1), false, glm::vec3(0.5f), &car.GetTransform());
    GameObject& gate = Box("gate", glm::vec3(0, 0, 10), true, glm::vec3(4, 4, 0.2f));
    body.SetVelocity(glm::vec3(0, 0, 10));

    Steps(40); // the nose reaches the gate after about 0.85 s
    EXPECT_NEAR(car.GetTransform().Position().z, 8.0f, 1e-3f);
    EXPECT_NEAR(nose.GetTransform().Position().z, 9.0f, 1e-3f);
    EXPECT_TRUE(Rec(gate).Entered.empty());
    // By step 50 the nose is centred at z = 11 and has already left the gate, whose far face is at
    // 10.1. The single entry was therefore made in passing and is not repeated.
    Steps(10);
    ASSERT_EQ(Rec(gate).Entered.size(), 1u);
    EXPECT_EQ(Rec(gate).Entered[0], nose.GetComponent<Collider>());
    EXPECT_EQ(Rec(car).Entered.size(), 1u);
    EXPECT_EQ(Rec(nose).Entered.size(), 1u);
}

TEST_F(PhysicsTest, LeavingTheWorldEndsPairsAndReturningEntersAgain) {
    struct Leave {
        const char* Name;
        // Both take the mover. The way that switches the parent reaches it through the transform,
        // so the mover must have one.
        std::function<void(GameObject&body)> Off, On;
    };
    const Leave ways[] = {
        {"object deactivated", [](GameObject& o) { o.SetActive(false); },
         [](GameObject& o) { o.SetActive(true); }},
        {"parent deactivated", [](GameObject& o) { o.GetTransform().Parent()->Object().SetActive(false); },
         [](GameObject& o) { o.GetTransform().Parent()->Object().SetActive(true); }},
        {"collider disabled", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
    };
    for (const Leave& way : ways) {
        SCOPED_TRACE(way.Name);
        // Only the second way needs a parent, but all three use the same scene so that they differ
        // in nothing else.
        GameObject& holder = GameObject::Create("holder");
        GameObject& trigger = Box("trigger", glm::vec3(0), true);
        GameObject& mover = Box("mover", glm::vec3(0.3f, 0, 0), false, glm::vec3(1), &holder.GetTransform());
        Body(mover, true);
        Steps(3);
        ASSERT_EQ(Rec(trigger).Entered.size(), 1u);

        // Going away must not itself be reported: the count stays at 1 until the mover is back and
        // a step has run.
        way.Off(mover);
        Steps(3);
        EXPECT_EQ(Rec(trigger).Entered.size(), 1u);
        way.On(mover);
        Steps(3);
        EXPECT_EQ(Rec(trigger).Entered.size(), 2u) << "a collider back in the world enters again";

        // Off and on again between two steps still counts as leaving.
        way.Off(mover);
        way.On(mover);
        Steps(3);
        EXPECT_EQ(Rec(trigger).Entered.size(), 3u);

        // The mover goes with its parent. If it stayed behind, the next case's trigger would meet
        // two boxes and count 2 where 1 is expected.
        GameObject::Destroy(holder);
        GameObject::Destroy(trigger);
        world.Frame(0.01);
    }
}

TEST_F(PhysicsTest, HandlersMayDeactivateDuringDelivery) {
    // One body touches three triggers in one step; delivery follows registration order.
    Box("first", glm::vec3(0), true);
    GameObject& second = Box("second", glm::vec3(0.1f, 0, 0), true);
    Box("third", glm::vec3(0.2f, 0, 0), true);
    GameObject& car = Box("car", glm::vec3(0.1f, 0, 0), false);
    Body(car, true);
    bool knockOut = true;
    // Runs while the step is still handing out contacts. The trigger's side of a pair is told
    // first here, so switching the car off in second's handler cuts off "car<second" as well as
    // both entries of the third pair.
    Rec(second).Handler = [&](Collider&) {
        if (knockOut)
            car.SetActive(false);
    };

    world.PhysicsStep();
    EXPECT_EQ(log, (std::vector<std::string>{"first<car", "car<first", "second<car"}))
        << "once the car is gone it hears nothing more, and the third pair is not delivered";

    // Deactivation ended the car's pairs, so all three triggers enter anew once it is back. With
    // the handler now idle, the journal shows the full order: trigger then car, pair by pair.
    log.clear();
    knockOut = false;
    car.SetActive(true);
    world.PhysicsStep();
    EXPECT_EQ(log, (std::vector<std::string>{"first<car", "car<first", "second<car", "car<second",
                                             "third<car", "car<third"}));
}

TEST_F(PhysicsTest, DestroyingFromAHandlerIsSafe) {
    GameObject& coin = Box("coin", glm::vec3(0), true);
    GameObject& car = Box("car", glm::vec3(0.2f, 0, 0), false);
    Body(car, true);
    // A handle that can be asked whether its object still exists. The plain reference coin must
    // not be used once the handler has destroyed the object.
    Ref<GameObject> coinRef = coin.Handle();
    Rec(car).Handler = [&](Collider& other) { GameObject::Destroy(other.Object()); };
    Steps(3);
    EXPECT_FALSE(coinRef);
    EXPECT_EQ(Rec(car).Entered.size(), 1u);
    // Only the car's collider is left, so the destroyed coin does not linger in the physics world.
    EXPECT_EQ(world.Physics().ColliderCount(), 1u);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransforms) {
    GameObject& segment = GameObject::Create("segment");
    GameObject& obstacle = Box("obstacle", glm::vec3(0, 0, 5), false, glm::vec3(1), &segment.GetTransform());
    RaycastHit hit;
    // The box's near face is at 5 - 0.5 = 4.5, and the ray starts at -10, which gives 14.5.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 100, hit));
    EXPECT_NEAR(hit.Distance, 14.5f, 1e-3f);

    // Recycled: the parent moves 200 ahead and rolls; the child is scaled up.
    segment.GetTransform().SetPosition(glm::vec3(0, 0, 200));
    segment.GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, 90));
    obstacle.GetTransform().SetLocalPosition(glm::vec3(2, 0, 5)); // rolled to (0, 2, 205)
    obstacle.GetTransform().SetLocalScale(glm::vec3(2));
    // Brings the new poses in before the queries. Rolled by 90 degrees about z, the local (2, 0,
    // 5) becomes (0, 2, 205); at scale 2 the box spans y 1 to 3, so the ray along y = 0 misses,
    // and its near face lies at 204.
    world.Frame(0.01);
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 1000, hit));
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 2, 0), glm::vec3(0, 0, 1), 1000, hit));
    EXPECT_EQ(hit.Collider, obstacle.GetComponent<Collider>());
    EXPECT_NEAR(hit.Distance, 204.0f, 1e-2f);
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.Point.z, 204.0f, 1e-2f);

    // Within one frame a query sees a move once the transforms are synced.
    obstacle.GetTransform().SetLocalPosition(glm::vec3(0, 0, 5)); // rolled to (0, 0, 205)
    // The obstacle moves after the last frame, so the sync is asked for explicitly. Its scale is
    // still 2: the near face is at 204, which is 214 from the ray's start at -10.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 1000, hit));
    EXPECT_NEAR(hit.Distance, 214.0f, 1e-2f);

    // A moved static trigger also reports where it now is.
    GameObject& car = Box("car", glm::vec3(0, 0, 50), false);
    Body(car, true);
    GameObject& gate = Box("gate", glm::vec3(0, 0, -50), true);
    Steps(2);
    EXPECT_TRUE(Rec(gate).Entered.empty());
    // The gate's centre lands 0.5 beyond the car's, so they overlap by half. A single step must
    // both take the new pose and report the touch.
    gate.GetTransform().SetPosition(glm::vec3(0, 0, 50.5f));
    world.PhysicsStep();
    EXPECT_EQ(Rec(gate).Entered.size(), 1u);
}

// A query syncs only when a transform that colliders of its layers hang on changed: every way such a
// pose can change between two frames is still seen by the next frame's query.
TEST_F(PhysicsTest, AFramesQuerySeesEveryMoveOfWhatItCanMeet) {
    const int obstacles = Layers::NameToLayer("Obstacles");
    const int player = Layers::NameToLayer("Player");
    const uint32_t obstacleMask = Layers::Bit(obstacles), playerMask = Layers::Bit(player);
    GameObject& segment = GameObject::Create("segment");
    GameObject& obstacle = Box("obstacle", glm::vec3(0, 0, 5), false, glm::vec3(1), &segment.GetTransform());
    obstacle.SetLayer(obstacles);
    GameObject& car = Box("car", glm::vec3(0, 3, 0), false);
    car.SetLayer(player);
    RigidBody& body = Body(car, false);
    // Has no body, so its moves reach physics only through its transform. It shares the car's
    // layer but stands well apart from it.
    GameObject& loose = Box("loose", glm::vec3(0, -3, 40), false);
    loose.SetLayer(player);
    // Gives -1 when nothing is met, which no real distance can equal.
    const auto distance = [](const glm::vec3& from, uint32_t mask) {
        RaycastHit hit;
        return Physics::Raycast(from, glm::vec3(0, 0, 1), 1000, hit, mask) ? hit.Distance : -1.0f;
    };
    // Frames are run between the changes so that no earlier move is still pending, and each query
    // has only the change just made to discover.
    world.Frame(0.01);
    EXPECT_NEAR(distance(glm::vec3(0, 0, -10), obstacleMask), 14.5f, 1e-3f);

    // A player's collider moves: the obstacles' query is right either way, the player's sees it.
    world.Frame(0.01);
    // The obstacles are queried first on purpose: that query must not use up the pending move,
    // because the player query after it still has to find loose at 60 - 0.5 = 59.5.
    loose.GetTransform().SetPosition(glm::vec3(0, -3, 60));
    EXPECT_NEAR(distance(glm::vec3(0, 0, -10), obstacleMask), 14.5f, 1e-3f);
    EXPECT_NEAR(distance(glm::vec3(0, -3, 0), playerMask), 59.5f, 1e-3f);

    // The parent of an obstacle moves.
    world.Frame(0.01);
    segment.GetTransform().SetPosition(glm::vec3(0, 0, 100));
    EXPECT_NEAR(distance(glm::vec3(0, 0, -10), obstacleMask), 114.5f, 1e-3f);

    // An obstacle is moved under a new parent, which then moves.
    GameObject& other = GameObject::Create("other");
    world.Frame(0.01);
    // The local position (0, 0, 5) is kept, not the world one, so the obstacle drops from z = 105
    // to 5 and is met at 14.5 again. Moving the new parent by 30 then gives 44.5, which shows that
    // the parent link itself is followed.
    obstacle.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_NEAR(distance(glm::vec3(0, 0, -10), obstacleMask), 14.5f, 1e-3f);
    world.Frame(0.01);
    other.GetTransform().SetPosition(glm::vec3(0, 0, 30));
    EXPECT_NEAR(distance(glm::vec3(0, 0, -10), obstacleMask), 44.5f, 1e-3f);

    // A collider moved while on another layer, then put on the query's.
    world.Frame(0.01);
    // Moved while on the player layer and only then put on the obstacles' layer. Its near face at
    // 19.5 is 29.5 from the start, ahead of the obstacle at 44.5, so a stale pose or layer would
    // show at once.
    loose.GetTransform().SetPosition(glm::vec3(0, 0, 20));
    loose.SetLayer(obstacles);
    EXPECT_NEAR(distance(glm::vec3(0, 0, -10), obstacleMask), 29.5f, 1e-3f);

    // A body's collider is met where the step took the body.
    body.SetVelocity(glm::vec3(0, 0, 50));
    world.Tick(0.1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 3, -10), glm::vec3(0, 0, 1), 1000, hit, playerMask));
    // The expected distance comes from the car's own transform: the near face is 0.5 before its
    // centre and the ray starts at -10, hence z + 9.5. The check below makes sure that the car
    // really moved.
    EXPECT_NEAR(hit.Distance, car.GetTransform().Position().z + 9.5f, 1e-3f);
    EXPECT_GT(car.GetTransform().Position().z, 1.0f);
}

// A step brings over every kind of change to a static collider, its transforms' and its own fields'.
TEST(PhysicsStepTest, AStepTakesEveryChangeOfAStaticCollider) {
    struct Change {
        const char* Name;
        // Called between two steps; it changes one thing and leaves the other arguments alone.
        std::function<void(GameObject& segment, GameObject& box, GameObject& ball)> Apply;
        float BoxDistance, BallDistance; // from z = -10 along +z; -1 when nothing is met
    };
    // Unchanged, the near faces lie at 4.5 and 9.5, or 14.5 and 19.5 from z = -10. A box 3 long
    // reaches back to 3.5 and gives 13.5; a ball of radius 2 reaches back to 8 and gives 18, while
    // its lowest point at y = 1 stays clear of the box's ray.
    const Change changes[] = {
        {"nothing", [](GameObject&, GameObject&, GameObject&) {}, 14.5f, 19.5f},
        {"the parent moves",
         [](GameObject& segment, GameObject&, GameObject&) {
             segment.GetTransform().SetPosition({0, 0, 10});
         },
         24.5f, 29.5f},
        {"the box's centre",
         [](GameObject&, GameObject& box, GameObject&) {
             box.GetComponent<BoxCollider>()->Center = {0, 0, 2};
         },
         16.5f, 19.5f},
        {"the box's size",
         [](GameObject&, GameObject& box, GameObject&) {
             box.GetComponent<BoxCollider>()->Size = {1, 1, 3};
         },
         13.5f, 19.5f},
        {"the ball's radius",
         [](GameObject&, GameObject&, GameObject& ball) { ball.GetComponent<SphereCollider>()->Radius = 2; },
         14.5f, 18.0f},
        {"the box becomes a trigger",
         [](GameObject&, GameObject& box, GameObject&) { box.GetComponent<BoxCollider>()->IsTrigger = true; },
         -1.0f, 19.5f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.Name);
        // A new world for each case, which is why this test does without the fixture and its own
        // world.
        World fresh;
        GameObject& segment = GameObject::Create("segment");
        GameObject& box = PhysicsTest::Box("box", {0, 0, 5}, false, glm::vec3(1), &segment.GetTransform());
        GameObject& ball = GameObject::Create("ball", &segment.GetTransform());
        ball.GetTransform().SetLocalPosition({0, 3, 10});
        ball.AddComponent<SphereCollider>(0.5f);
        // The first step takes in the original scene. Without it the change would be part of the
        // first registration, and nothing would show that a later step notices it.
        fresh.PhysicsStep();
        c.Apply(segment, box, ball);
        fresh.PhysicsStep();
        const auto distance = [](const glm::vec3& from) {
            RaycastHit hit;
            // Triggers are left out of the query, so a box that has become one gives -1 while the
            // ball is still met.
            return Physics::Raycast(from, {0, 0, 1}, 1000, hit, Layers::All, false) ? hit.Distance : -1.0f;
        };
        EXPECT_NEAR(distance({0, 0, -10}), c.BoxDistance, 1e-3f);
        EXPECT_NEAR(distance({0, 3, -10}), c.BallDistance, 1e-3f);
    }
}

TEST_F(PhysicsTest, RaysHitTheNearestColliderOfTheMask) {
    const int obstacles = Layers::NameToLayer("Obstacles");
    const int player = Layers::NameToLayer("Player");
    GameObject& near = Box("near", glm::vec3(0, 0, 5), false);
    near.SetLayer(obstacles);
    GameObject& far = GameObject::Create("far");
    far.GetTransform().SetPosition(glm::vec3(0, 0, 10));
    far.AddComponent<SphereCollider>(0.5f);
    far.SetLayer(player);
    GameObject& self = Box("self", glm::vec3(0), false); // the ray starts inside it
    self.SetLayer(player);

    struct RayCase {
        const char* Name;
        uint32_t Mask;
        bool Triggers;
        // Null when the ray should meet nothing; Distance is then not looked at.
        GameObject* Expected;
        float Distance;
    };
    const RayCase cases[] = {
        {"everything: nearest first", Layers::All, true, &near, 4.5f},
        {"obstacles only", Layers::GetMask({"Obstacles"}), true, &near, 4.5f},
        {"player only: through the obstacle", Layers::GetMask({"Player"}), true, &far, 9.5f},
        {"the bot's mask", Layers::GetMask({"Obstacles", "Player"}), true, &near, 4.5f},
        {"a layer nobody is on", Layers::GetMask({"Bonus"}), true, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RaycastHit hit;
        // The direction has length 3 on purpose: the distance must still come out in world units,
        // 4.5 and not 1.5. The box around the start is on the player layer, yet the ray passes out
        // of it and meets far.
        bool any = Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 3), 20, hit, c.Mask, c.Triggers);
        ASSERT_EQ(any, c.Expected != nullptr);
        if (!any) {
            // A miss must leave no collider in the result.
            EXPECT_EQ(hit.Collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.Collider->Object().Name(), c.Expected->Name());
        EXPECT_NEAR(hit.Distance, c.Distance, 1e-3f);
        EXPECT_NEAR(hit.Point.z, c.Distance, 1e-3f);
    }

    RaycastHit hit;
    // The near face is at 4.5, just past the reach of 4.4.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 4.4f, hit)) << "out of reach";
    near.GetComponent<Collider>()->IsTrigger = true;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 20, hit, Layers::All, false));
    EXPECT_EQ(hit.Collider->Object().Name(), "far") << "triggers skipped when asked";
    near.SetActive(false);
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 20, hit, Layers::GetMask({"Obstacles"})) ==
                false);
}

TEST_F(PhysicsTest, ParallelRaysMeetExactlyWhatSingleRaysMeet) {
    // A turned box, a sphere, a trigger, and a box around one ray's origin.
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    // At 30 degrees the box's bounds reach 1.116 in x and 0.933 in y. The origin 1.05 along its
    // long side lies at (0.909, 0.525) from its centre, inside those bounds but past the end at 1,
    // so only a test against the real shape misses it.
    GameObject& turned = Box("turned", glm::vec3(0, -4, 10), false, glm::vec3(2, 1, 1));
    turned.GetTransform().SetRotation(turn);
    GameObject& ball = GameObject::Create("ball");
    ball.GetTransform().SetPosition(glm::vec3(4, 0, 20));
    ball.AddComponent<SphereCollider>(0.5f);
    Box("trigger", glm::vec3(0, 4, 15), true);
    Box("around", glm::vec3(-4, 0, 0), false, glm::vec3(2));
    Box("behind", glm::vec3(-4, 0, 30), false);

    struct RayCase {
        const char* Name;
        glm::vec3 Origin;
        const char* Expected; // null: nothing met
        float Distance;
    };
    // The turned box's centre brought back to z = 0, where the rays start.
    const glm::vec3 turnedCentre(0, -4, 0);
    const RayCase cases[] = {
        {"the turned box's face", turnedCentre + turn * glm::vec3(0.9f, 0, 0), "turned", 9.5f},
        {"just past the turned box's end", turnedCentre + turn * glm::vec3(1.05f, 0, 0), nullptr, 0},
        {"the sphere's centre", glm::vec3(4, 0, 0), "ball", 19.5f},
        {"beside the sphere", glm::vec3(4.51f, 0, 0), nullptr, 0},
        {"the trigger", glm::vec3(0, 4, 0), "trigger", 14.5f},
        {"from inside a box: through it", glm::vec3(-4, 0, 0), "behind", 29.5f},
    };
    std::vector<glm::vec3> origins;
    for (const RayCase& c : cases)
        origins.push_back(c.Origin);
    // One slot per origin, matched by index. The same vector serves both passes, so the second
    // must clear the hit that the trigger left in the first.
    std::vector<RaycastHit> hits(origins.size());
    for (bool triggers : {true, false}) {
        // The direction has length 2 here and length 1 in the single query below, yet the
        // distances are compared exactly and not within a tolerance.
        const int met =
            Physics::RaycastParallel(origins, glm::vec3(0, 0, 2), 50, hits, Layers::All, triggers);
        int expectedMet = 0;
        for (size_t i = 0; i < origins.size(); ++i) {
            const RayCase& c = cases[i];
            SCOPED_TRACE(std::string(c.Name) + (triggers ? "" : ", triggers skipped"));
            // The trigger's row is a hit in the first pass and a miss in the second, so the
            // expected count drops from 4 to 3.
            const bool skipped = !triggers && c.Expected && std::string(c.Expected) == "trigger";
            RaycastHit single;
            const bool any =
                Physics::Raycast(c.Origin, glm::vec3(0, 0, 1), 50, single, Layers::All, triggers);
            EXPECT_EQ(any, hits[i].Collider != nullptr);
            EXPECT_EQ(single.Collider, hits[i].Collider);
            EXPECT_EQ(single.Distance, hits[i].Distance);
            if (!c.Expected || skipped) {
                EXPECT_EQ(hits[i].Collider, nullptr);
                continue;
            }
            ++expectedMet;
            ASSERT_NE(hits[i].Collider, nullptr);
            EXPECT_EQ(hits[i].Collider->Object().Name(), c.Expected);
            EXPECT_NEAR(hits[i].Distance, c.Distance, 1e-4f);
            EXPECT_NEAR(hits[i].Point.z, c.Distance, 1e-4f);
            EXPECT_NEAR(hits[i].Normal.z, -1, 1e-5f) << "facing the ray";
        }
        EXPECT_EQ(met, expectedMet);
    }
}

TEST_F(PhysicsTest, DynamicBodiesIntegrateVelocityGravityAndImpulses) {
    GameObject& chunk = GameObject::Create("chunk");
    chunk.GetTransform().SetPosition(glm::vec3(1, 2, 3));
    chunk.AddComponent<BoxCollider>();
    RigidBody& body = Body(chunk, false);
    body.Mass = 4;
    body.SetVelocity(glm::vec3(1, -2, 5));

    // One step of 0.02 s moves it by (0.02, -0.04, 0.1). Nine more make 0.2 s in all, so x ends at
    // 1.2 and z at 4.0 with no loss of speed.
    world.PhysicsStep();
    glm::vec3 p = chunk.GetTransform().Position();
    EXPECT_NEAR(p.x, 1.02f, 1e-5f);
    EXPECT_NEAR(p.y, 1.96f, 1e-5f);
    EXPECT_NEAR(p.z, 3.1f, 1e-5f);
    Steps(9);
    p = chunk.GetTransform().Position();
    EXPECT_NEAR(p.x, 1.2f, 1e-4f);
    EXPECT_NEAR(p.z, 4.0f, 1e-4f);

    // An impulse changes the velocity by impulse / mass at once, before any step: 2 / 4 adds 0.5
    // to x, and -4 / 4 takes 1 from z.
    body.AddImpulse(glm::vec3(2, 0, -4));
    EXPECT_NEAR(body.Velocity().x, 1.5f, 1e-6f);
    EXPECT_NEAR(body.Velocity().z, 4.0f, 1e-6f);
    world.PhysicsStep();
    EXPECT_NEAR(chunk.GetTransform().Position().x, 1.2f + 1.5f * 0.02f, 1e-4f);

    // Teleported by code: the velocity stays.
    chunk.GetTransform().SetPosition(glm::vec3(0, 0, 100));
    // The body goes on from the new place at 4 per second, which adds 0.08 in one step.
    world.PhysicsStep();
    EXPECT_NEAR(chunk.GetTransform().Position().z, 100.08f, 1e-4f);

    body.UseGravity = true;
    body.SetVelocity(glm::vec3(0));
    world.PhysicsStep();
    EXPECT_NEAR(body.Velocity().y, -9.81f * 0.02f, 1e-4f);

    body.SetAngularVelocity(glm::vec3(0, glm::half_pi<float>(), 0));
    body.UseGravity = false;
    body.SetVelocity(glm::vec3(0));
    Steps(50); // a quarter turn in 1 s, less a little angular damping
    // Angle of the forward axis from +z towards +x. The tolerance of 3 degrees leaves room for the
    // damping.
    glm::vec3 f = chunk.GetTransform().Forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 90.0f, 3.0f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransforms) {
    GameObject& car = GameObject::Create("car");
    car.AddComponent<BoxCollider>();
    RigidBody& body = Body(car, true);
    // Gravity, a velocity and an impulse are all applied so that the exact comparison below proves
    // that none of them acts on a kinematic body.
    body.UseGravity = true;
    body.SetVelocity(glm::vec3(0, 0, 10));
    body.AddImpulse(glm::vec3(100, 0, 0));
    Steps(5);
    EXPECT_EQ(car.GetTransform().Position(), glm::vec3(0))
        << "neither velocity, gravity nor impulses move it";
    car.GetTransform().SetPosition(glm::vec3(0, 4.7f, 3));
    Steps(5);
    EXPECT_EQ(car.GetTransform().Position(), glm::vec3(0, 4.7f, 3));

    // Released: from here the simulation moves it with the velocity it is given.
    body.SetKinematic(false);
    body.UseGravity = false;
    body.SetVelocity(glm::vec3(0, 0, 10));
    Steps(5);
    EXPECT_NEAR(car.GetTransform().Position().z, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, BodiesNeverFallAsleep) {
    GameObject& chunk = GameObject::Create("chunk");
    chunk.AddComponent<SphereCollider>();
    RigidBody& body = Body(chunk, false);
    // Six seconds at rest. A body that had gone to sleep would ignore the velocity set afterwards
    // and stay at 0 instead of reaching 0.2.
    Steps(300); // far beyond Bullet's sleeping delay
    body.SetVelocity(glm::vec3(0, 0, 1));
    Steps(10);
    EXPECT_NEAR(chunk.GetTransform().Position().z, 0.2f, 1e-4f);
}

TEST_F(PhysicsTest, ChunksLandOnSolidCollidersAndFallThroughTriggers) {
    GameObject& floor = Box("floor", glm::vec3(0, -0.5f, 0), false, glm::vec3(20, 1, 20));
    GameObject& mist = Box("mist", glm::vec3(0, 3, 0), true, glm::vec3(20, 1, 20));
    GameObject& chunk = Box("chunk", glm::vec3(0, 6, 0), false, glm::vec3(0.5f));
    // Added directly and not through Body, so that gravity stays on. The floor's top is at y = 0
    // and the chunk's half size is 0.25, which is where its centre comes to rest; the fall of 5.75
    // takes about 1.1 of the 3 seconds.
    RigidBody& body = chunk.AddComponent<RigidBody>();
    Steps(150);
    EXPECT_NEAR(chunk.GetTransform().Position().y, 0.25f, 0.03f) << "resting on the floor, not inside it";
    EXPECT_NEAR(body.Velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(Rec(mist).Entered.size(), 1u) << "passed through the trigger on the way";
    EXPECT_TRUE(Rec(floor).Entered.empty()) << "solid contacts are not trigger contacts";
}

TEST_F(PhysicsTest, IgnoredLayerPairsDoNotTouch) {
    GameObject& sensor = Box("sensor", glm::vec3(0), true);
    sensor.SetLayer(Layers::NameToLayer("Bonus"));
    GameObject& obstacle = Box("obstacle", glm::vec3(0.3f, 0, 0), false);
    obstacle.SetLayer(Layers::NameToLayer("Obstacles"));
    Body(sensor, true);

    // Given in one order but checked in both below: the rule holds for the pair whichever layer is
    // named first. Layer 10 is Bonus and 9 is Obstacles.
    Physics::IgnoreLayerCollision(Layers::NameToLayer("Bonus"), Layers::NameToLayer("Obstacles"));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 10));
    Steps(3);
    EXPECT_TRUE(Rec(sensor).Entered.empty());

    sensor.SetLayer(0); // layers are read at every step
    Steps(2);
    EXPECT_EQ(Rec(sensor).Entered.size(), 1u);
    // The layer goes back and the pair is allowed again before the next step, so no step sees the
    // two apart or ignored and the touch is not counted anew.
    sensor.SetLayer(10);
    Physics::IgnoreLayerCollision(10, 9, false);
    Steps(2);
    EXPECT_EQ(Rec(sensor).Entered.size(), 1u) << "still the same touch";
}

TEST_F(PhysicsTest, BodyEnabledLaterAdoptsTheCollidersBelowIt) {
    GameObject& piece = GameObject::Create("piece");
    auto& chunkBody = piece.AddComponent<RigidBody>();
    chunkBody.UseGravity = false;
    // Disabled before the chunk's collider is created, so that collider finds no active body above
    // it and starts out static.
    chunkBody.SetEnabled(false);
    GameObject& chunk = Box("chunk", glm::vec3(0), false, glm::vec3(0.5f), &piece.GetTransform());
    GameObject& trap = Box("trap", glm::vec3(0), true);
    Steps(3);
    EXPECT_EQ(chunk.GetComponent<Collider>()->AttachedRigidBody(), nullptr);
    EXPECT_TRUE(Rec(trap).Entered.empty()) << "two static colliders";

    // Enabling must take over the collider that is already there; only then does the pair have a
    // body and the overlap count as an entry. Three steps at 5 per second carry the chunk to 0.3,
    // still inside the trap, so there is one entry.
    chunkBody.SetEnabled(true);
    chunkBody.SetVelocity(glm::vec3(0, 0, 5));
    Steps(3);
    EXPECT_EQ(chunk.GetComponent<Collider>()->AttachedRigidBody(), &chunkBody);
    EXPECT_EQ(Rec(trap).Entered.size(), 1u);
    EXPECT_NEAR(chunk.GetTransform().Position().z, 0.3f, 1e-4f);
}

} // namespace
} // namespace wr
