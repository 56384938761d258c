#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Settings.h"

namespace wr {

class PhysicsWorld;
class World;

// A way to a world's main thread that may outlive the world: any thread may post through it, and work
// posted after the world has ended is dropped. Threads that answer the main thread hold one of these
// rather than the world itself.
class MainThreadQueue {
public:
    // Queues the work for the world's next frame, or drops it when the world is gone.
    void Post(std::function<void()> work);

private:
    friend class World;
    std::mutex mutex;
    World* world = nullptr;
};
class RoutineScheduler;
class SceneManager;

struct WorldOptions {
    // Seed of Random; 0 takes one from the clock.
    uint64_t Seed = 0;
    // The settings store the world uses; null gives a temporary store.
    std::unique_ptr<SettingsStore> Settings;
    // Resource root; empty keeps the current one.
    std::filesystem::path ResourceRoot;
};

namespace detail {
// Index of a component kind, given out on first use (kinds are the types walked with World::Enabled).
size_t NextComponentKind();
template <class T>
size_t ComponentKind() {
    static const size_t kind = NextComponentKind();
    return kind;
}
// The kinds a concrete component type belongs to, worked out again when a kind is added.
struct TypeKinds {
    std::vector<size_t> Kinds;
    uint64_t Version = ~0ull; // the world's kind count when Kinds was worked out
};
} // namespace detail

// The enabled components of one kind, as World::Enabled gives them: a range of T*.
template <class T>
class EnabledComponents {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        Iterator() = default;
        explicit Iterator(std::vector<Component*>::const_iterator at) : at(at) {}
        T* operator*() const { return static_cast<T*>(*at); }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at;
            return before;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        std::vector<Component*>::const_iterator at;
    };

    explicit EnabledComponents(const std::vector<Component*>& items) : items(&items) {}
    Iterator begin() const { return Iterator(items->begin()); }
    Iterator end() const { return Iterator(items->end()); }
    size_t size() const { return items->size(); }
    bool empty() const { return items->empty(); }
    T* operator[](size_t index) const { return static_cast<T*>((*items)[index]); }

private:
    const std::vector<Component*>* items;
};

// Keeps game time stopped while it is held: the time scale reads 0 while any stop of the world is held,
// and goes back to the scale last set (SetTimeScale) when the last one is released. Stops compose: the
// pause screen, the shop visited from the continue offer and an advert on screen each hold their own, and
// releasing one leaves the clock stopped while another is held. Released when reset or destroyed; safe
// to outlive its world.
class TimeStop {
public:
    TimeStop() = default;
    TimeStop(TimeStop&& other) noexcept : holds(std::move(other.holds)) { other.holds.reset(); }
    TimeStop& operator=(TimeStop&& other) noexcept {
        if (this != &other) {
            Release();
            holds = std::move(other.holds);
            other.holds.reset();
        }
        return *this;
    }
    TimeStop(const TimeStop&) = delete;
    TimeStop& operator=(const TimeStop&) = delete;
    ~TimeStop() { Release(); }

    // Gives the time back (nothing when not held).
    void Release();
    // This stop is held and its world still runs.
    bool Held() const { return !holds.expired(); }

private:
    friend class Time;
    explicit TimeStop(std::weak_ptr<int> holds) : holds(std::move(holds)) {}
    std::weak_ptr<int> holds; // the world's count of held stops
};

// Clocks of the running world. Inside FixedUpdate, DeltaTime() is the physics step length.
class Time {
public:
    // Scaled seconds of this frame (the physics step length during a physics step).
    static float DeltaTime();
    // Real seconds of this frame, not scaled.
    static float UnscaledDeltaTime();
    // Scaled seconds since the world started.
    static double GameTime();
    // Real seconds since the world started (advances with the frames the world is given).
    static double RealTime();
    // Length of one physics step in seconds; 0.02.
    static float FixedDeltaTime();
    // The scale game time runs at: 0 while a TimeStop is held, else the one set.
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Stops game time until the returned stop is released.
    [[nodiscard]] static TimeStop Stop();
    static int64_t FrameCount();
    // True while physics steps are running.
    static bool InFixedStep();
    // A millisecond tick count, as a system clock counts them: it advances with the world's real time
    // from a start that the world's seed gives, so that a world of one seed given the same frames counts
    // the same ticks (a world drawn a seed from the clock starts anywhere). Without a world: the system's
    // monotonic clock.
    static uint64_t TickCount();
};

// One engine world: the objects, clocks, routines, physics, scenes, settings and resource cache of a
// program run. Creating a world makes it the current one and starts all static game state afresh.
// The frame: physics steps of 0.02 s accumulated from scaled time (none while the time scale is 0),
// each calling every FixedUpdate, stepping the physics world and delivering trigger contacts; then the
// main-thread queue, Start, Update, routines, LateUpdate, end-of-frame waits and deferred destroys.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // A full frame of `realSeconds` of real time: due physics steps, then Frame().
    void Tick(double realSeconds);
    // The frame part alone (no physics): time advances by `realSeconds` × time scale.
    void Frame(double realSeconds);
    // One physics step of FixedDeltaTime.
    void PhysicsStep();
    // Raises OnApplicationPause on every live component.
    void SetApplicationPaused(bool paused);

    // Queues work for the main thread (any thread may call); run at the start of the next frame.
    void Post(std::function<void()> work);
    // The queue to this world's main thread for threads that may outlive it.
    std::shared_ptr<MainThreadQueue> MainQueue() const { return mainQueue; }

    PhysicsWorld& Physics();
    RoutineScheduler& Routines();
    SceneManager& Scenes();
    SettingsStore* Settings() { return settings.get(); }

    // Every object, in creation order (destroyed ones leave at the end of the frame).
    const std::vector<std::shared_ptr<GameObject>>& Objects() const { return objects; }

    // Every enabled component that is a T (its own kind or derived from it): awake, enabled, in an active
    // object that is not being destroyed. In the order of the objects' creation, then of the components
    // on each object. The world keeps one live list per kind walked, updated as components are enabled,
    // disabled and destroyed, so a walk scans no objects and allocates nothing (the first walk of a kind
    // makes its list). The range stays valid until the next enable, disable or destroy: code that may
    // cause one while walking copies the components first.
    template <class T>
    EnabledComponents<T> Enabled() {
        static_assert(std::is_base_of_v<Component, T>, "Enabled<T>() walks components");
        const size_t kind = detail::ComponentKind<T>();
        if (kind < kinds.size() && kinds[kind])
            return EnabledComponents<T>(kinds[kind]->Items);
        return EnabledComponents<T>(
            makeKind(kind, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
    }
    // Destroys every object that is not marked to survive scene loads, at once.
    void DestroySceneObjects();
    // Keeps the object (a root) alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    bool SurvivesSceneLoad(const GameObject& object) const;

    // True while a frame or a physics step is running.
    bool InFrame() const { return inFrame; }

private:
    // The engine's own access to the clocks, the asset cache and template builds (World_local.h).
    friend struct WorldInternals;
    struct Clock {
        float DeltaTime = 0;
        float UnscaledDeltaTime = 0;
        double GameTime = 0;
        double RealTime = 0;
        float FixedDeltaTime = 0.02f;
        float TimeScale = 1;
        // Held TimeStops; while any is held game time stands still.
        std::shared_ptr<int> Stops = std::make_shared<int>(0);
        float Scale() const { return *Stops > 0 ? 0.0f : TimeScale; }
        float MaximumDeltaTime = 1.0f / 3.0f;
        int64_t FrameCount = 0;
        double Accumulator = 0;
        bool InFixedStep = false;
        uint64_t TickBase = 0; // TickCount at the world's start
    };
    // Template building: components added while building wake when the build ends.
    void beginBuild();
    void endBuild();
    bool building() const { return buildDepth > 0; }

    friend class GameObject;
    friend class Component;
    // The live list of one kind, and which kinds each concrete component type belongs to.
    struct KindList {
        bool (*Matches)(const Component&) = nullptr;
        std::vector<Component*> Items; // by Component::order
    };
    const std::vector<Component*>& makeKind(size_t kind, bool (*matches)(const Component&));
    const std::vector<size_t>& kindsOf(Component& component);
    void list(Component& component);
    void unlist(Component& component);

    friend void ReportCallbackFailure(const Component& component, const char* hook);
    void registerObject(std::shared_ptr<GameObject> object);
    void attach(Component& component);
    void wake(Component& component);
    // The one place that decides whether a component is live: awake, enabled, not destroyed and its
    // object active in the hierarchy. Brings it there (OnEnable) or out (OnDisable).
    void refresh(Component& component);
    // The object's activity in the hierarchy became `active`: wakes, enables or disables what is below.
    void activationChanged(GameObject& object, bool active);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void scheduleDestroy(GameObject& object);
    void destroyNow(GameObject& object);
    void runStarts();
    void flushDestroys();
    void drainPosted();

    Clock clock;
    std::unique_ptr<SettingsStore> settings;
    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<Component*> liveComponents; // creation order; destroyed ones are compacted away
    // The components that override Update, LateUpdate and FixedUpdate, in creation order.
    std::vector<Component*> updaters, lateUpdaters, fixedUpdaters;
    std::vector<std::unique_ptr<KindList>> kinds; // by detail::ComponentKind; null until walked
    std::unordered_map<std::type_index, detail::TypeKinds> typeKinds;
    uint64_t kindsVersion = 0;
    uint64_t objectSerial = 0;
    std::vector<Component*> pendingStart;
    std::vector<Component*> pendingWake;
    std::vector<GameObject*> destroyQueue;
    std::vector<GameObject*> survivors;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> assets;
    std::unique_ptr<RoutineScheduler> routines;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<SceneManager> scenes;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> running;
    // Component callbacks that have failed once, reported already.
    std::set<std::pair<const Component*, std::string>> failedCallbacks;
    int buildDepth = 0;
    bool inFrame = false;
    World* previous = nullptr;
    std::shared_ptr<MainThreadQueue> mainQueue;
};

// Logs an exception that escaped the component's callback `hook` ("Update", ...): an error the first
// time for that component and callback, nothing for its later failures. Call it inside a catch block.
void ReportCallbackFailure(const Component& component, const char* hook);

// Runs a component's callback so that nothing thrown leaves the frame: an escaping exception is logged
// (ReportCallbackFailure) and the frame goes on with the next component.
template <class Call>
void RunGuarded(const Component& component, const char* hook, Call&& call) {
    try {
        call();
    } catch (...) {
        ReportCallbackFailure(component, hook);
    }
}

// The first component of type T on a live object of the running world, in creation order; null when
// none. A linear scan: for set-up code and tests, not for every frame.
template <class T>
T* FindObjectOfType() {
    for (const auto& object : World::Current().Objects())
        if (!object->IsDestroying())
            if (T* found = object->GetComponent<T>())
                return found;
    return nullptr;
}

} // namespace wr
