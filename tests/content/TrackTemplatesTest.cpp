/*
 * Builds the obstacles and bonuses named in the game configuration and checks that their parts are
 * linked and placed as their controllers need, then measures what the obstacles block and whether
 * the pools can fill two crowded segments. The fixture gives each test its own world, with the
 * content registered and the log cleared. Blocking is measured by blockedAngles, which makes and
 * removes its own copy, so a test that calls it must first remove any obstacle it placed itself.
 * The last test goes through frames and physics steps in order: pools first, then spawners, then
 * one pickup on its way back to its pool.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"

#include "content/Content.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Shatter.h"
#include "engine/World.h"
#include "game/presentation/KunaiRotation.h"
#include "game/profile/GameData.h"
#include "game/track/BonusController.h"
#include "game/track/BonusSensorTrigger.h"
#include "game/track/BonusTakeTrigger.h"
#include "game/track/ObstacleController.h"
#include "game/track/PickupAnimationMarker.h"
#include "game/track/PoolsManager.h"
#include "game/track/SawRotation.h"
#include "game/track/TubeDynamicObjectsSpawner.h"
#include "game/track/TubesData.h"

namespace wr {
namespace {

struct TrackTemplatesTest : ::testing::Test {
    // As a member, the world is already constructed when the constructor body registers the
    // content.
    World world;
    TrackTemplatesTest() {
        RegisterContent();
        // Cleared after registration, so that the searches for errors in the tests see only what
        // the tests themselves cause.
        Log::Clear();
    }
};

bool isUnder(const Transform& t, const GameObject& ancestor) {
    return t.IsChildOf(ancestor.GetTransform());
}

TEST_F(TrackTemplatesTest, EveryObstacleOfTheConfigurationIsBuiltAsTheControllerExpects) {
    const GameData& config = *GameData::Instance;
    // The fixed count keeps the loop below from passing on an empty or shortened list; adding an
    // obstacle kind means changing it.
    ASSERT_EQ(config.Obstacles.size(), 8u);
    const int obstacles = Layers::NameToLayer("Obstacles");
    for (const ObstacleTemplate& entry : config.Obstacles) {
        SCOPED_TRACE(entry.TemplatePath);
        GameObject* copy = GameObject::Instantiate(entry.TemplatePath);
        ASSERT_NE(copy, nullptr);
        auto* controller = copy->GetComponent<ObstacleController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->id, entry.id);
        GameObject* pivot = controller->pivot.Get();
        ASSERT_NE(pivot, nullptr);
        EXPECT_TRUE(isUnder(pivot->GetTransform(), *copy));
        ASSERT_FALSE(controller->pieces.empty());
        for (const Ref<GameObject>& piece : controller->pieces) {
            ASSERT_TRUE(piece);
            EXPECT_TRUE(isUnder(piece->GetTransform(), *pivot))
                << piece->Name() << " does not turn with the pivot";
            EXPECT_EQ(piece->Tag(), "Obstacle");
            // blockedAngles casts its rays against this layer alone, so a piece on another layer
            // would count as open tube.
            EXPECT_EQ(piece->Layer(), obstacles);
            auto* collider = piece->GetComponent<Collider>();
            ASSERT_NE(collider, nullptr) << piece->Name();
            EXPECT_TRUE(collider->IsTrigger);
            EXPECT_TRUE(collider->Enabled());
        }
        std::vector<MeshRenderer*> renderers;
        copy->GetComponentsInChildren(renderers);
        for (MeshRenderer* r : renderers) {
            EXPECT_NE(r->SharedMesh, nullptr) << r->Object().Name();
            EXPECT_NE(r->SharedMaterial, nullptr) << r->Object().Name();
        }
        GameObject::Destroy(*copy);
    }
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
}

TEST_F(TrackTemplatesTest, TheSpecialKindsCarryLightsASawAndShatteringPieces) {
    GameObject& gate = *GameObject::Instantiate("Obstacles/light_gate");
    auto& lights = *gate.GetComponent<ObstacleController>();
    ASSERT_TRUE(lights.lighting1 && lights.lighting2);
    EXPECT_EQ(lights.lighting1->size(), 8u);
    EXPECT_EQ(lights.lighting2->size(), 8u);
    // The material is checked for the first group only; the second is checked by its size.
    for (const auto& lamp : *lights.lighting1)
        EXPECT_EQ(lamp->SharedMaterial->Name, "lamp_amber");

    GameObject& sawArm = *GameObject::Instantiate("Obstacles/saw_arm");
    auto* saw = sawArm.GetComponentInChildren<SawRotation>();
    ASSERT_NE(saw, nullptr);
    ASSERT_EQ(saw->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(saw->GetTransform().GetChild(0)->Object().Name(), "saw_blade");

    // Frame by frame the blade's teeth run round its hub (SawRotation turns it at the physics steps);
    // they are the model under the blade's sphere.
    GameObject& blade = saw->GetTransform().GetChild(0)->Object();
    EXPECT_NE(blade.GetComponent<SphereCollider>(), nullptr);
    ASSERT_EQ(blade.GetTransform().ChildCount(), 1u);
    GameObject& teeth = blade.GetTransform().GetChild(0)->Object();
    EXPECT_NE(teeth.GetComponent<MeshRenderer>(), nullptr);
    // The teeth turn with drawn frames, so a collider on them would tie what the car hits to the
    // frame rate. The sphere sits one level up, on the blade.
    EXPECT_EQ(teeth.GetComponentInChildren<Collider>(true), nullptr);
    auto* spin = teeth.GetComponent<KunaiRotation>();
    ASSERT_NE(spin, nullptr);
    // The spin must be about z alone: the spin test below works out the expected rotation from
    // zSpeed and nothing else. Its sign is free, hence the absolute value.
    EXPECT_EQ(spin->xSpeed, 0);
    EXPECT_EQ(spin->ySpeed, 0);
    EXPECT_GT(std::abs(spin->zSpeed), 0);

    GameObject& wall = *GameObject::Instantiate("Obstacles/breakable_wall");
    for (const Ref<GameObject>& piece : wall.GetComponent<ObstacleController>()->pieces) {
        auto* shatter = piece->GetComponent<Shatter>();
        ASSERT_NE(shatter, nullptr);
        EXPECT_EQ(shatter->ChunkCount(), 6u);
        EXPECT_EQ(shatter->ChunkBody(0)->Object().Tag(), "Untagged") << "flying chunks are no obstacles";
    }
}

// What the car meets at its radius (4.7) along the tube around an obstacle standing at z 0 and angle 0.
std::vector<bool> blockedAngles(World& world, const std::string& path) {
    GameObject& copy = *GameObject::Instantiate(path);
    // The new copy goes through one physics step before the rays are cast against it.
    world.PhysicsStep();
    std::vector<bool> blocked(360);
    for (int degrees = 0; degrees < 360; ++degrees) {
        const float a = glm::radians(float(degrees));
        // Degree 0 starts at (0, -4.7), the bottom, and degree 90 at (4.7, 0), so angles grow
        // toward +x. Each ray runs from z -5 to z 5, through the obstacle at z 0.
        const glm::vec3 from(4.7f * std::sin(a), -4.7f * std::cos(a), -5.0f);
        RaycastHit hit;
        blocked[size_t(degrees)] =
            Physics::Raycast(from, {0, 0, 1}, 10.0f, hit, Layers::GetMask({"Obstacles"}), true);
    }
    GameObject::Destroy(copy);
    // A frame of zero length lets the destruction take effect without moving time on, so that the
    // next call does not measure this copy as well.
    world.Frame(0);
    return blocked;
}

TEST_F(TrackTemplatesTest, ASawBladeSpinsAboutItsHubInFramesAndStillBlocksTheSameArc) {
    GameObject& copy = *GameObject::Instantiate("Obstacles/saw_arm");
    world.PhysicsStep();
    // The first GetChild(0) is the blade with its sphere, the second the teeth under it; the
    // variable named blade holds the teeth.
    Transform& blade = *copy.GetComponentInChildren<SawRotation>()->GetTransform().GetChild(0)->GetChild(0);
    const auto* spin = blade.Object().GetComponent<KunaiRotation>();
    ASSERT_NE(spin, nullptr);
    const float zSpeed = spin->zSpeed;
    const glm::vec3 hub = blade.Position();
    const glm::quat before = blade.LocalRotation();
    // Drawn frames without physics steps: only the teeth's own spin turns them.
    Application::SetFramesDrawn(true);
    for (int i = 0; i < 10; ++i)
        world.Frame(0.01);
    // Ten frames of 0.01 s make 0.1 s, so the turn is a tenth of zSpeed. It is multiplied on the
    // right, which applies it about the teeth's own axis.
    const glm::quat expected = before * EulerRotation({0, 0, zSpeed * 0.1f});
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(blade.LocalRotation(), expected)), 1, 1e-4);
    // The dot product is the cosine of half the angle between the rotations: 0.999 means about 5
    // degrees, and the teeth must have turned further than that.
    EXPECT_LT(std::abs(glm::dot(blade.LocalRotation(), before)), 0.999f) << "the blade did not turn";
    EXPECT_NEAR(glm::distance(blade.Position(), hub), 0, 1e-4) << "the hub stays where it was";
    // Removed before the measurement, which places a copy of its own.
    GameObject::Destroy(copy);
    world.Frame(0);
    // What the car meets is the blade's sphere: the same whatever the spin.
    const std::vector<bool> blocked = blockedAngles(world, "Obstacles/saw_arm");
    // The saw's arc reaches 20 degrees either way: 19 and 341 lie just inside it, 25 and 335
    // outside, and 180 is the far side of the tube.
    EXPECT_TRUE(blocked[0] && blocked[19] && blocked[341]);
    EXPECT_FALSE(blocked[25] || blocked[335] || blocked[180]);
}

TEST_F(TrackTemplatesTest, EachObstacleBlocksTheArcsTheLayoutsAreCheckedAgainst) {
    // Arcs of the data README: degrees from the obstacle's angle, 0 at the bottom, growing toward +x.
    const std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> kinds = {
        {"Obstacles/half_ring", {{-90, 90}}},
        {"Obstacles/quarter", {{-45, 45}}},
        {"Obstacles/rotating_bar", {{-12, 12}, {168, 192}}},
        {"Obstacles/twin_bars", {{-80, -40}, {40, 80}}},
        {"Obstacles/saw_arm", {{-20, 20}}},
        {"Obstacles/light_gate", {{-150, -30}, {30, 150}}},
        {"Obstacles/breakable_wall", {{-60, 60}}},
        {"Obstacles/gap_ring", {{-145, 145}}},
    };
    for (const auto& [path, arcs] : kinds) {
        SCOPED_TRACE(path);
        const std::vector<bool> blocked = blockedAngles(world, path);
        for (int degrees = 0; degrees < 360; ++degrees) {
            // Distance (degrees, signed: positive inside) from the nearest arc edge.
            float inside = -360;
            for (auto [from, to] : arcs) {
                // Degrees past the start of the arc, wrapped to 0 up to 360. The added 720 keeps
                // the dividend positive, because fmod keeps its sign: degree 0 against the arc
                // from 168 gives 552, then 192.
                const float d = std::fmod(float(degrees) - from + 720.0f, 360.0f);
                // Positive inside the arc, negative outside; the maximum lets any one arc count.
                // For rotating_bar at 180 degrees, the arc from 168 to 192 gives min(12, 24 - 12)
                // = 12, so the ray must be blocked.
                inside = std::max(inside, std::min(d, to - from - d));
            }
            // With edges at whole degrees this skips just the edges themselves: for the arc from
            // 168 to 192, degree 168 gives 0 and is skipped, while 169 gives 1 and is compared.
            if (std::abs(inside) < 1.0f)
                continue; // at an edge
            EXPECT_EQ(blocked[size_t(degrees)], inside > 0) << "at " << degrees << " degrees";
        }
    }
}

TEST_F(TrackTemplatesTest, EveryBonusOfTheConfigurationHasAPivotTriggersAndAMarkedModel) {
    const GameData& config = *GameData::Instance;
    ASSERT_EQ(config.Bonuses.size(), 8u);
    for (const BonusTemplate& entry : config.Bonuses) {
        SCOPED_TRACE(entry.TemplatePath);
        GameObject* copy = GameObject::Instantiate(entry.TemplatePath);
        ASSERT_NE(copy, nullptr);
        auto* controller = copy->GetComponent<BonusController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->id, entry.id);
        EXPECT_EQ(controller->bonusType, entry.bonusType);
        EXPECT_EQ(controller->AffectedByMagnet, entry.bonusType == BonusType::Coin);
        ASSERT_TRUE(controller->pivot);
        EXPECT_EQ(&controller->pivot->GetTransform(), copy->GetTransform().GetChild(0))
            << "the pivot comes first";
        EXPECT_EQ(controller->pivot->GetTransform().LocalPosition(), glm::vec3(0, -4.02f, 0));

        BonusTakeTrigger* take = controller->Trigger.Get();
        ASSERT_NE(take, nullptr);
        // The trigger found by searching the copy must be the one the controller refers to, not a
        // second one beside it.
        EXPECT_EQ(copy->GetComponentInChildren<BonusTakeTrigger>(), take);
        EXPECT_EQ(take->GetTransform().Parent(), &controller->pivot->GetTransform());
        EXPECT_EQ(take->BonusController.Get(), controller);

        auto* sensor = copy->GetComponentInChildren<BonusSensorTrigger>();
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->GetTransform().Parent(), &controller->pivot->GetTransform());
        // The link back to the controller matters when a pickup is taken through its sensor: the
        // pool test below expects the controller's bonus type from that call.
        EXPECT_EQ(sensor->parent.Get(), controller);

        auto* marker = copy->GetComponentInChildren<PickupAnimationMarker>();
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(isUnder(marker->GetTransform(), *controller->pivot));
        // The animated visual is left still where no frame is drawn: nothing under it may take part in
        // the run.
        EXPECT_EQ(marker->Object().GetComponentInChildren<Collider>(true), nullptr);
        auto* model = marker->Object().GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(model, nullptr);
        // A Random bonus still needs a renderer, but its template may leave the mesh unset.
        if (entry.bonusType != BonusType::Random) {
            EXPECT_NE(model->SharedMesh, nullptr);
        }
        GameObject::Destroy(*copy);
    }
}

TEST_F(TrackTemplatesTest, TheShippedPoolsHoldTwoOfTheBusiestSegments) {
    GameObject& pools = GameObject::Create("Pools");
    pools.AddComponent<PoolsManager>();
    // Gives the pools up to 100 frames, 5 s of game time, to fill; the limit turns pools that
    // never finish into a failed assertion instead of an endless loop.
    for (int i = 0; i < 100 && !PoolsManager::Initialized; ++i)
        world.Frame(0.05);
    ASSERT_TRUE(PoolsManager::Initialized);

    // The two layouts with the most objects, filled side by side, find every copy they need.
    std::vector<const TubeData*> tubes;
    // The pointers refer to the shared layout data, so sorting them leaves the order of the
    // layouts themselves alone.
    for (const TubeData& tube : TubesData::Instance->Tubes)
        tubes.push_back(&tube);
    // Largest total of bonuses and obstacles first, so that entries 0 and 1 are the busiest. The
    // data must hold at least two layouts.
    std::sort(tubes.begin(), tubes.end(), [](const TubeData* a, const TubeData* b) {
        return a->Bonuses.size() + a->Obstacles.size() > b->Bonuses.size() + b->Obstacles.size();
    });
    size_t placed = 0;
    std::vector<TubeDynamicObjectsSpawner*> segments;
    for (int i = 0; i < 2; ++i) {
        GameObject& segment = GameObject::Create("segment");
        // The segments stand 200 units apart along z, so their contents do not start from the same
        // place.
        segment.GetTransform().SetPosition({0, 0, 200.0f * float(i)});
        GameObject::Create("body", &segment.GetTransform()).AddComponent<MeshRenderer>();
        auto& spawner =
            GameObject::Create("content", &segment.GetTransform()).AddComponent<TubeDynamicObjectsSpawner>();
        spawner.Deserialize(*tubes[size_t(i)]);
        segments.push_back(&spawner);
        placed += tubes[size_t(i)]->Bonuses.size() + tubes[size_t(i)]->Obstacles.size();
    }
    // Filling is spread over physics steps, so both spawners are stepped until they report ready,
    // 200 steps at most. Copies still absent by then show up as a difference between got and
    // placed.
    for (int step = 0; step < 200 && !(segments[0]->Ready() && segments[1]->Ready()); ++step)
        world.PhysicsStep();
    size_t got = 0;
    for (auto* s : segments)
        got += s->ChildBonuses().size() + s->ChildObstacles().size();
    EXPECT_EQ(got, placed);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));

    // A pickup taken through its sensor trigger goes back to its pool, as through its take trigger.
    const TubeDynamicObjectsSpawner::ChildContainer* pickup = nullptr;
    // The loop runs on after a match, so the last active pickup of the busiest segment is used.
    // The pointer refers to an entry of the spawner's own list, so the copy is taken from it
    // before the pickup is triggered.
    for (const auto& child : segments[0]->ChildBonuses())
        if (child.t && child.t->ActiveSelf())
            pickup = &child;
    ASSERT_NE(pickup, nullptr);
    GameObject& copy = *pickup->t.Get();
    auto* controller = copy.GetComponent<BonusController>();
    // Read before the trigger fires, so that the last check can see exactly one copy come back to
    // this id's pool.
    const size_t free = PoolsManager::FreeBonuses(controller->id);
    auto* sensor = copy.GetComponentInChildren<BonusSensorTrigger>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->Trigger(), controller->bonusType);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(PoolsManager::FreeBonuses(controller->id), free + 1);
}

} // namespace
} // namespace wr
