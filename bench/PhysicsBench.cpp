/*
 * Times the physics world without game code: a full step with a moving car, a zero-length step,
 * and a set of ray casts. Each benchmark builds its own Track, runs some untimed steps so that
 * first-use work stays out of the figures, and then loops over the one operation it measures.
 * Where allocations are reported, the scope opens after those steps and its count is divided by
 * the iterations.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace wr {
namespace {

constexpr int obstaclesPerSegment = 30;
constexpr float segmentLength = 200.0f;

// A ring of tube segments holding static obstacle colliders nested as content nests them
// (segment / content / obstacle / pivot / piece), and one car: a dynamic trigger body driving through.
struct Track {
    World world;
    std::vector<Transform*> pivots;
    RigidBody* car = nullptr;
    float length = 0;

    explicit Track(int colliders) {
        const int obstacles = Layers::NameToLayer("Obstacles");
        // Rounds up, so a partly filled last segment still counts towards the length: 300
        // colliders give 329 / 30 = 10 segments and a length of 2000, and 31 would give 2.
        int segments = (colliders + obstaclesPerSegment - 1) / obstaclesPerSegment;
        length = segments * segmentLength;
        int made = 0;
        for (int s = 0; s < segments; ++s) {
            GameObject& segment = GameObject::Create("segment");
            segment.GetTransform().SetPosition(glm::vec3(0, 0, s * segmentLength));
            GameObject& content = GameObject::Create("content", &segment.GetTransform());
            for (int i = 0; i < obstaclesPerSegment && made < colliders; ++i, ++made) {
                GameObject& obstacle = GameObject::Create("obstacle", &content.GetTransform());
                // Spreads the obstacles evenly, 200 / 30 or about 6.7 units apart; the turn set
                // next differs by 47 degrees from one to the next, so the pieces, 4.2 units off
                // the axis, lie all around the tube.
                obstacle.GetTransform().SetLocalPosition(
                    glm::vec3(0, 0, i * segmentLength / obstaclesPerSegment));
                obstacle.GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, i * 47.0f));
                GameObject& pivot = GameObject::Create("pivot", &obstacle.GetTransform());
                GameObject& piece = GameObject::Create("piece", &pivot.GetTransform());
                piece.GetTransform().SetLocalPosition(glm::vec3(0, -4.2f, 0));
                piece.SetLayer(obstacles);
                piece.SetTag("Obstacle");
                // Even-numbered pieces are triggers and odd ones solid, so both kinds are in each
                // segment.
                piece.AddComponent<BoxCollider>(glm::vec3(2, 1, 1)).IsTrigger = i % 2 == 0;
                pivots.push_back(&pivot.GetTransform());
            }
        }
        GameObject& carObject = GameObject::Create("car");
        carObject.SetLayer(Layers::NameToLayer("Player"));
        carObject.GetTransform().SetPosition(glm::vec3(0, -4.2f, 0));
        carObject.AddComponent<BoxCollider>(glm::vec3(1, 0.5f, 2)).IsTrigger = true;
        car = &carObject.AddComponent<RigidBody>();
        car->UseGravity = false;
        // At the 0.02 s step used below this is 0.8 units a step; gravity is off, so the car is
        // not pulled from its line.
        car->SetVelocity(glm::vec3(0, 0, 40));
    }

    // One physics step of the world's physics alone; every `rotateEvery`-th pivot turns by code first.
    void step(int rotateEvery) {
        // Zero must skip the loop, since an increment of 0 would never end it. With 600 colliders
        // and a value of 10, 60 pivots turn in each step.
        if (rotateEvery > 0)
            for (size_t i = 0; i < pivots.size(); i += rotateEvery)
                pivots[i]->Rotate(glm::vec3(0, 0, 2));
        Transform& t = car->GetTransform();
        // Past the last segment the car goes back to the start, so a run of any length keeps
        // meeting obstacles.
        if (t.Position().z > length)
            t.SetPosition(glm::vec3(0, -4.2f, 0));
        world.Physics().Step(0.02f);
        world.Physics().DeliverContacts();
    }
};

// Arguments: static colliders, rotate every n-th pivot each step (0: none).
void PhysicsStep(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)));
    int rotateEvery = static_cast<int>(state.range(1));
    for (int i = 0; i < 1000; ++i) // warm-up: the car passes every obstacle at least once
        track.step(rotateEvery);
    // Opened only now, so neither building the track nor the warm-up is counted.
    bench::AllocationScope allocations;
    for (auto _ : state)
        track.step(rotateEvery);
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                           static_cast<double>(state.iterations()));
    state.counters["colliders"] = static_cast<double>(track.world.Physics().ColliderCount());
}
// The last two cases differ only in the turning pivots, so their difference is the cost of moving
// 60 colliders by code.
BENCHMARK(PhysicsStep)->Args({300, 0})->Args({600, 0})->Args({600, 10})->Unit(benchmark::kMicrosecond);

// Taking every collider's pose from its transform, without simulating (a zero-length step).
void PhysicsSyncOnly(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i)
        track.step(0);
    for (auto _ : state)
        track.world.Physics().Step(0.0f);
}
BENCHMARK(PhysicsSyncOnly)->Arg(60)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);

// The bot's look-ahead: three 20-unit rays against obstacles and the player.
void PhysicsBotRays(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i)
        track.step(0);
    uint32_t mask = Layers::GetMask({"Obstacles", "Player"});
    // The track is not stepped in the timed loop, so the colliders stand still and only this
    // origin moves.
    glm::vec3 origin(0, -4.2f, 3);
    RaycastHit hit;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        for (float side : {0.0f, 1.0f, -1.0f})
            benchmark::DoNotOptimize(
                Physics::Raycast(origin + glm::vec3(side, 0, 0), glm::vec3(0, 0, 1), 20, hit, mask));
        // Moves on by 0.8 units, the car's distance in one step, so the rays meet different
        // surroundings each time. With 600 colliders the length is 4000, and a lap takes about
        // 5000 iterations.
        origin.z = origin.z > track.length ? 3.0f : origin.z + 0.8f;
    }
    // One call here is one iteration, that is, three rays.
    state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(PhysicsBotRays)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wr
