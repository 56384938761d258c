#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Log.h"

#include "AllocationCounter.h"
#include "content/Content.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/TubeCarController.h"
#include "game/track/BonusesAnimation.h"
#include "game/track/GlobalCounters.h"
#include "game/track/PoolsManager.h"
#include "game/track/TubeDynamicObjectsSpawner.h"
#include "game/track/TubesData.h"

namespace wr {
namespace {

// Two tube segments filled from the shipped catalogue with the shipped templates, and a car driving
// through them at 60 units/s along the bottom, collecting the pickups in its way. A segment the car has
// left is refilled 400 units ahead, as the ring does it.
struct TrackRun {
    World world;
    std::vector<TubeDynamicObjectsSpawner*> segments;
    GameObject* car = nullptr;
    int fills = 0;

    TrackRun() {
        RegisterContent();
        GameObject::Create("GlobalCounters").AddComponent<GlobalCounters>();
        GameObject::Create("BonusesAnimation").AddComponent<BonusesAnimation>();
        GameObject::Create("Pools").AddComponent<PoolsManager>();
        for (int i = 0; i < 200 && !PoolsManager::Initialized; ++i)
            world.Frame(0.02);
        car = &GameObject::Create("car");
        car->GetTransform().SetPosition({0, -4.7f, 0});
        auto& controller = car->AddComponent<TubeCarController>();
        controller.modelOnly = true;
        TubeCarController::Player = controller.Self<TubeCarController>();
        PlayerCar::Instance = Ref<PlayerCar>(TubeCarController::Player.Get());
        GameObject::Create("bonus_sensor", &car->GetTransform()).AddComponent<CarBonusController>();
        for (int i = 0; i < 2; ++i) {
            GameObject& segment = GameObject::Create("segment");
            GameObject::Create("body", &segment.GetTransform()).AddComponent<MeshRenderer>();
            segments.push_back(&GameObject::Create("content", &segment.GetTransform())
                                    .AddComponent<TubeDynamicObjectsSpawner>());
            refill(*segments.back(), 200.0f * float(i));
        }
    }

    void refill(TubeDynamicObjectsSpawner& spawner, float z) {
        Transform& segment = *spawner.GetTransform().Parent();
        segment.SetPosition({0, 0, z});
        segment.SetEulerAngles({0, 0, float((fills * 47) % 360)});
        spawner.Clear();
        spawner.Deserialize(TubesData::generateTubeByIndex(fills++));
    }

    // One physics step and, every third step, a frame (the pickups' animation).
    void step(int i) {
        Transform& t = car->GetTransform();
        t.SetPosition(t.Position() + glm::vec3(0, 0, 60 * 0.02f));
        for (TubeDynamicObjectsSpawner* s : segments) {
            const float origin = s->GetTransform().Parent()->Position().z;
            if (t.Position().z > origin + 200)
                refill(*s, origin + 400);
        }
        world.PhysicsStep();
        if (i % 3 == 0)
            world.Frame(0.06);
    }
};

void TrackFillAndWatch(benchmark::State& state) {
    TrackRun run;
    int i = 0;
    // Warm-up: every layout size has been seen a few times, so lists and queues are at working size.
    for (; i < 20000; ++i)
        run.step(i);
    bench::AllocationScope allocations;
    Log::Clear();
    for (auto _ : state)
        run.step(i++);
    // What allocates here is the physics world registering an obstacle's colliders as the copy becomes
    // active (a few per collider); pickups, which have none, are lent and returned without allocating.
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                           static_cast<double>(state.iterations()));
    state.counters["fills"] = run.fills;
    // Every fill of the two segments finds the copies it needs.
    state.counters["errors"] = static_cast<double>(Log::Count(LogLevel::Error));
}
BENCHMARK(TrackFillAndWatch)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wr
