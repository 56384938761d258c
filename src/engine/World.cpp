/*
 * Runs one game world: its clock, component callbacks, sorted lists of live components and delayed
 * destruction. Tick runs as many fixed physics steps as the scaled time fills, then one Frame,
 * which runs posted work, Start, Update, routines and LateUpdate before destroying what was
 * scheduled. A component enters through attach and is woken once; from then on refresh decides
 * whether it is live, and going live lists it and queues its Start. Destruction marks objects at
 * once and frees them later, so raw pointers in the update lists stay valid while callbacks run.
 */
#include "engine/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/RoutineScheduler_local.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/World_local.h"

namespace wr {

namespace {
World* current = nullptr;
// Goes up with each world constructed and does not fall when one ends, so a saved value tells
// whether a newer world has been made since.
uint64_t generation = 0;
} // namespace

uint64_t WorldGeneration() {
    return generation;
}

size_t detail::NextComponentKind() {
    // The counter is shared by the whole process, so a number can lie beyond a given world's kinds
    // list; makeKind grows the list to fit.
    static size_t next = 0;
    return next++;
}

// ---- Time ----

static auto& clockOf() {
    // Needs a running world, since Current() dereferences the pointer without a check.
    return WorldInternals::Clocks(World::Current());
}
float Time::DeltaTime() {
    auto& c = clockOf();
    return c.InFixedStep ? c.FixedDeltaTime : c.DeltaTime;
}
float Time::UnscaledDeltaTime() {
    return clockOf().UnscaledDeltaTime;
}
double Time::GameTime() {
    return clockOf().GameTime;
}
double Time::RealTime() {
    return clockOf().RealTime;
}
float Time::FixedDeltaTime() {
    return clockOf().FixedDeltaTime;
}
float Time::TimeScale() {
    return clockOf().Scale();
}
void Time::SetTimeScale(float scale) {
    clockOf().TimeScale = std::max(0.0f, scale);
}
TimeStop Time::Stop() {
    // Stops are counted, so overlapping ones each need their own release before the count is back
    // at its old value.
    std::shared_ptr<int>& holds = clockOf().Stops;
    ++*holds;
    return TimeStop(holds);
}

void TimeStop::Release() {
    // The hold is a weak handle: if the counter has gone with its world, nothing is lowered. The
    // reset below makes a second Release do nothing.
    if (std::shared_ptr<int> count = holds.lock())
        --*count;
    holds.reset();
}
int64_t Time::FrameCount() {
    return clockOf().FrameCount;
}
bool Time::InFixedStep() {
    return clockOf().InFixedStep;
}
uint64_t Time::TickCount() {
    // Without a world, the system's monotonic clock.
    if (!World::CurrentOrNull())
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    const auto& clock = clockOf();
    // Milliseconds on top of the world's seed: with seed 5000 and 1.5 s of real time this gives
    // 6500. RealTime moves on in Frame, so calls within one frame agree.
    return clock.TickBase + static_cast<uint64_t>(clock.RealTime * 1000.0);
}

// ---- World ----

World::World(WorldOptions options) {
    // Worlds can nest. The destructor restores this pointer, so they have to end in the reverse
    // order of their creation.
    previous = current;
    current = this;
    ++generation;
    Log::Clear(); // a new world is a new program run, with a new log
    uint64_t seed = options.Seed;
    // Seed 0 asks for one from the clock; any other value is used as it is, for both the random
    // numbers and the tick base.
    if (seed == 0)
        seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    clock.TickBase = seed;
    if (!options.ResourceRoot.empty())
        Resources::SetRoot(options.ResourceRoot);
    settings = options.Settings ? std::move(options.Settings) : SettingsStore::OpenTemporary();
    routines = std::make_unique<RoutineScheduler>();
    physics = CreatePhysicsWorld();
    scenes = std::make_unique<SceneManager>();
    objects.reserve(1024);
    liveComponents.reserve(4096);
    updaters.reserve(1024);
    lateUpdaters.reserve(256);
    fixedUpdaters.reserve(256);
    pendingStart.reserve(1024);
    destroyQueue.reserve(256);
    posted.reserve(64);
    mainQueue = std::make_shared<MainThreadQueue>();
    // The queue is shared and may outlive the world, so it keeps a plain pointer back that the
    // destructor clears.
    mainQueue->world = this;
    running.reserve(64);
}

World::~World() {
    // Every object goes, as at the end of a program run: disable, then destroy.
    for (auto& o : objects)
        if (!o->destroying && !o->GetTransform().Parent())
            destroyQueue.push_back(o.get());
    // Marks everything before the first callback runs, so a callback that schedules one of these
    // objects again has no effect and none of their components can be listed again.
    for (auto& o : objects)
        o->destroying = true;
    for (size_t i = 0; i < destroyQueue.size(); ++i)
        destroyNow(*destroyQueue[i]);
    destroyQueue.clear();
    objects.clear();
    liveComponents.clear();
    updaters.clear();
    lateUpdaters.clear();
    fixedUpdaters.clear();
    kinds.clear();
    routines.reset();
    physics.reset();
    {
        // A Post from another thread either finishes before this lock is taken or finds null
        // afterwards and drops its work.
        std::lock_guard lock(mainQueue->mutex);
        mainQueue->world = nullptr;
    }
    // Restored after the callbacks above, which still find this world as the current one.
    current = previous;
}

World& World::Current() {
    return *current;
}
World* World::CurrentOrNull() {
    return current;
}

PhysicsWorld& World::Physics() {
    return *physics;
}
RoutineScheduler& World::Routines() {
    return *routines;
}
SceneManager& World::Scenes() {
    return *scenes;
}

void MainThreadQueue::Post(std::function<void()> work) {
    // Held across the call into the world, so the world cannot detach halfway. The locks are taken
    // in the order queue, then postedMutex.
    std::lock_guard lock(mutex);
    if (world)
        world->Post(std::move(work));
}

void World::Post(std::function<void()> work) {
    std::lock_guard lock(postedMutex);
    posted.push_back(std::move(work));
}

void World::drainPosted() {
    {
        std::lock_guard lock(postedMutex);
        if (posted.empty())
            return;
        // Swapping keeps the lock short and lets work post more work without a deadlock; what it
        // posts waits for the next drain. Both vectors keep their capacity.
        running.swap(posted);
    }
    for (auto& work : running) {
        // Caught item by item, so one failure does not keep the rest from running.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Uncaught error in work posted to the main thread: ") + e.what());
        } catch (...) {
            Log::Error("Uncaught error in work posted to the main thread");
        }
    }
    running.clear();
}

void World::Tick(double realSeconds) {
    // The cap comes before the scale and limits how many steps a long stall can cause: 0.5 s with
    // a cap of 0.1 and scale 1 adds only 0.1.
    double scaled = std::min(realSeconds, static_cast<double>(clock.MaximumDeltaTime)) * clock.Scale();
    clock.Accumulator += scaled;
    // Tells PhysicsStep that it runs inside a frame, so it leaves destruction to Frame.
    inFrame = true;
    const double step = clock.FixedDeltaTime;
    // With a step of 0.02, 0.05 gathered gives two steps and carries 0.01 over. The small
    // tolerance accepts a step that rounding left just short; the remainder can then fall slightly
    // below zero, which the clamp after the loop removes.
    while (clock.Accumulator >= step - 1e-9) {
        PhysicsStep();
        clock.Accumulator -= step;
    }
    if (clock.Accumulator < 0)
        clock.Accumulator = 0;
    Frame(realSeconds);
}

void World::PhysicsStep() {
    // True when the step is called on its own and not from Tick; it then has to do the
    // end-of-frame work itself.
    bool outer = !inFrame;
    inFrame = true;
    clock.InFixedStep = true;
    runStarts();
    // The count is taken once, so components added by a FixedUpdate wait for the next step.
    size_t count = fixedUpdaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = fixedUpdaters[i];
        if (c->live && c->started && !c->destroyed)
            RunGuarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
    }
    physics->Step(clock.FixedDeltaTime);
    // Runs while InFixedStep is still set, so contact callbacks read the fixed step from
    // DeltaTime.
    physics->DeliverContacts();
    clock.InFixedStep = false;
    if (outer) {
        inFrame = false;
        flushDestroys();
        scenes->EndOfFrame();
    }
}

void World::Frame(double realSeconds) {
    ++clock.FrameCount;
    inFrame = true;
    clock.UnscaledDeltaTime = static_cast<float>(realSeconds);
    // Only the scaled time is capped. For 0.5 s with a cap of 0.1 and scale 2, DeltaTime is 0.2
    // while UnscaledDeltaTime and RealTime take the full 0.5.
    clock.DeltaTime = static_cast<float>(std::min(realSeconds, static_cast<double>(clock.MaximumDeltaTime)) *
                                         clock.Scale());
    clock.GameTime += clock.DeltaTime;
    clock.RealTime += realSeconds;

    // Posted work and scene changes come before runStarts, so components they bring to life get
    // Start, and then their first Update, in this same frame.
    drainPosted();
    scenes->Advance();
    runStarts();
    size_t count = updaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updaters[i];
        if (c->live && c->started && !c->destroyed)
            RunGuarded(*c, "Update", [c] { c->Update(); });
    }
    routines->Poll();
    count = lateUpdaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = lateUpdaters[i];
        if (c->live && c->started && !c->destroyed)
            RunGuarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    routines->PollEndOfFrame();
    // Comes after the last callbacks of the frame, because it frees objects that the loops above
    // still reach through raw pointers.
    flushDestroys();
    inFrame = false;
    scenes->EndOfFrame();
}

void World::SetApplicationPaused(bool paused) {
    size_t count = liveComponents.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = liveComponents[i];
        // Start is not required here: a component that is live but not yet started is told as
        // well.
        if (c->live && !c->destroyed)
            c->OnApplicationPause(paused);
    }
}

void World::registerObject(std::shared_ptr<GameObject> object) {
    object->serial = ++objectSerial;
    objects.push_back(std::move(object));
}

void World::attach(Component& c) {
    GameObject& o = *c.owner;
    // Sort key: object serial in the high bits, component index in the low 20. The third component
    // of object 3 gets 3 * 1048576 + 2 = 3145730. The component must already be in its object's
    // list, or the index is wrong.
    c.order = (o.serial << 20) | static_cast<uint64_t>(o.components.size() - 1);
    // Uses the dynamic type, so all components of one class share a single cached answer in
    // kindsOf.
    c.kinds = &typeKinds[std::type_index(typeid(c))];
    liveComponents.push_back(&c);
    if (c.hooks & detail::HookUpdate)
        updaters.push_back(&c);
    if (c.hooks & detail::HookLateUpdate)
        lateUpdaters.push_back(&c);
    if (c.hooks & detail::HookFixedUpdate)
        fixedUpdaters.push_back(&c);
    // During a build Awake waits for endBuild, when the whole template exists. A component on an
    // inactive object is left asleep until activationChanged reaches it.
    if (building())
        pendingWake.push_back(&c);
    else if (o.ActiveInHierarchy())
        wake(c);
}

// ---- live lists ----

const std::vector<Component*>& World::makeKind(size_t kind, bool (*matches)(const Component&)) {
    if (kind >= kinds.size())
        kinds.resize(kind + 1);
    // Each list has its own allocation, so the returned reference stays valid when kinds grows for
    // another kind.
    kinds[kind] = std::make_unique<KindList>();
    KindList& made = *kinds[kind];
    made.Matches = matches;
    made.Items.reserve(64);
    for (Component* c : liveComponents)
        if (c->listed && matches(*c))
            made.Items.push_back(c);
    // liveComponents is in attach order, which differs from the key order when an old object gains
    // a component late. list and unlist search by key and need this sorting.
    std::sort(made.Items.begin(), made.Items.end(),
              [](const Component* a, const Component* b) { return a->order < b->order; });
    ++kindsVersion; // every type works out its kinds again
    return made.Items;
}

const std::vector<size_t>& World::kindsOf(Component& c) {
    detail::TypeKinds& t = *c.kinds;
    // The result is cached per type until makeKind raises the version, so Matches must depend on
    // the component's type alone.
    if (t.Version != kindsVersion) {
        t.Kinds.clear();
        for (size_t k = 0; k < kinds.size(); ++k)
            if (kinds[k] && kinds[k]->Matches(c))
                t.Kinds.push_back(k);
        t.Version = kindsVersion;
    }
    return t.Kinds;
}

void World::list(Component& c) {
    // An object marked for destruction can't get back into the lists, even if its component is
    // enabled again before the end of the frame.
    if (c.listed || c.owner->destroying)
        return;
    c.listed = true;
    for (size_t k : kindsOf(c)) {
        std::vector<Component*>& items = kinds[k]->Items;
        // Keeps the list sorted: key 30 goes into 10, 20, 40 just before 40.
        auto at =
            std::upper_bound(items.begin(), items.end(), c.order,
                             [](uint64_t order, const Component* other) { return order < other->order; });
        items.insert(at, &c);
    }
}

void World::unlist(Component& c) {
    if (!c.listed)
        return;
    c.listed = false;
    for (size_t k : kindsOf(c)) {
        std::vector<Component*>& items = kinds[k]->Items;
        auto at =
            std::lower_bound(items.begin(), items.end(), c.order,
                             [](const Component* other, uint64_t order) { return other->order < order; });
        if (at != items.end() && *at == &c)
            items.erase(at);
    }
}

void World::beginBuild() {
    ++buildDepth;
}

void World::endBuild() {
    // Only the outermost build wakes anything; inner ones just lower the depth.
    if (--buildDepth > 0)
        return;
    // Wake in creation order; Awake may build further templates, which append to the list.
    for (size_t i = 0; i < pendingWake.size(); ++i) {
        Component* c = pendingWake[i];
        // An Awake that builds a template ends in a nested endBuild, which wakes the rest of the
        // list and clears it; this loop then finds nothing left. The awoken test keeps that nested
        // pass from waking anything twice.
        if (!c->destroyed && !c->awoken && c->owner->ActiveInHierarchy())
            wake(*c);
    }
    pendingWake.clear();
}

void World::wake(Component& c) {
    if (c.awoken)
        return;
    // Set before the call, so an Awake that changes its object's activation is not entered again.
    // The refresh afterwards picks up whatever state Awake left.
    c.awoken = true;
    c.Awake();
    refresh(c);
}

void World::refresh(Component& c) {
    // The one place where liveness is worked out. Repeated calls are harmless, because enabling
    // and disabling both return early when nothing changes.
    const bool live = c.awoken && c.enabled && !c.destroyed && c.owner->ActiveInHierarchy();
    if (live)
        enableComponent(c);
    else
        disableComponent(c);
}

void World::activationChanged(GameObject& root, bool active) {
    // Walk the hierarchy: children whose own flag is off stay inactive either way.
    auto visit = [&](auto& self, GameObject& o) -> void {
        if (&o != &root && !o.activeSelf)
            return;
        // Loops by index, since callbacks may add components and make the vector reallocate.
        for (size_t i = 0; i < o.components.size(); ++i) {
            Component& c = *o.components[i];
            if (c.destroyed)
                continue;
            if (active) {
                if (!c.awoken)
                    wake(c);
                else
                    refresh(c);
            } else if (c.awoken) {
                refresh(c);
                // Deactivating an object also ends its components' routines; disableComponent
                // alone leaves them running.
                routines->StopAll(&c);
            }
        }
        for (size_t i = 0; i < o.transform.children.size(); ++i)
            self(self, o.transform.children[i]->Object());
    };
    visit(visit, root);
}

void World::enableComponent(Component& c) {
    if (c.live)
        return;
    // The state and the lists are updated first, so OnEnable already finds the component live and
    // may even disable it again.
    c.live = true;
    list(c);
    c.OnEnable();
    // Disabling and enabling before the first Start queues the component twice; the started flag
    // lets only one entry through.
    if (!c.started)
        pendingStart.push_back(&c);
}

void World::disableComponent(Component& c) {
    if (!c.live)
        return;
    c.live = false;
    unlist(c);
    c.OnDisable();
}

void World::runStarts() {
    // The size is read again on each pass, so components brought to life by a Start are started in
    // the same run.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i];
        if (!c->destroyed && c->live && !c->started) {
            // Set before the call, so a Start that throws is not tried again.
            c->started = true;
            RunGuarded(*c, "Start", [c] { c->Start(); });
        }
    }
    // Entries skipped for not being live are dropped too; enableComponent queues them again when
    // they come back.
    pendingStart.clear();
}

void World::scheduleDestroy(GameObject& object) {
    if (object.destroying)
        return;
    // Marked objects leave the live lists at once; OnDisable and OnDestroy come at the end of the frame.
    auto mark = [this](auto& self, GameObject& o) -> void {
        o.destroying = true;
        for (auto& c : o.components)
            unlist(*c);
        for (Transform* child : o.GetTransform().Children())
            self(self, child->Object());
    };
    mark(mark, object);
    // Only the top object is queued, as destroyNow visits its children. A child queued earlier on
    // its own is harmless: its components are skipped once destroyed.
    destroyQueue.push_back(&object);
}

void World::destroyNow(GameObject& root) {
    auto visit = [&](auto& self, GameObject& o) -> void {
        for (auto& c : o.components) {
            if (c->destroyed)
                continue;
            // OnDisable comes before OnDestroy, and a component that never woke gets neither.
            if (c->live)
                disableComponent(*c);
            routines->StopAll(c.get());
            if (c->awoken)
                RunGuarded(*c, "OnDestroy", [&c] { c->OnDestroy(); });
            if (!failedCallbacks.empty()) {
                // Entries sort by component first, so those of one component are neighbours. They
                // must go, or a later component at the same address would have its failures kept
                // out of the log.
                auto first = failedCallbacks.lower_bound({c.get(), std::string()});
                auto last = first;
                while (last != failedCallbacks.end() && last->first == c.get())
                    ++last;
                failedCallbacks.erase(first, last);
            }
            c->held.clear();
            c->destroyed = true;
        }
        for (size_t i = 0; i < o.transform.children.size(); ++i)
            self(self, o.transform.children[i]->Object());
    };
    visit(visit, root);
    // Only the top object is unlinked from a parent; those below keep their links and go with it.
    if (Transform* p = root.transform.parent) {
        std::erase(p->children, &root.transform);
        root.transform.parent = nullptr;
        root.transform.touch();
    }
    // This list holds raw pointers, which must not outlast the object.
    std::erase(survivors, &root);
}

void World::flushDestroys() {
    if (destroyQueue.empty())
        return;
    // OnDisable and OnDestroy may schedule more objects; they join the end of the queue and are
    // handled in this same pass.
    for (size_t i = 0; i < destroyQueue.size(); ++i)
        destroyNow(*destroyQueue[i]);
    destroyQueue.clear();
    auto gone = [](Component* c) { return c->destroyed; };
    // These lists must be cleaned before the objects are freed, because the test reads through
    // each pointer.
    std::erase_if(liveComponents, gone);
    std::erase_if(updaters, gone);
    std::erase_if(lateUpdaters, gone);
    std::erase_if(fixedUpdaters, gone);
    std::erase_if(pendingStart, gone);
    std::erase_if(pendingWake, gone);
    // Dropping the last owning pointers frees the objects; weak handles to them now test false.
    std::erase_if(objects, [](const std::shared_ptr<GameObject>& o) { return o->destroying; });
}

void World::DestroySceneObjects() {
    // Only top objects are considered, so children share the fate of their root. scheduleDestroy
    // runs no callbacks, so objects does not change under this loop.
    for (auto& o : objects)
        if (!o->destroying && !o->GetTransform().Parent() && !SurvivesSceneLoad(*o))
            scheduleDestroy(*o);
    flushDestroys();
}

void World::DontDestroyOnLoad(GameObject& object) {
    // Survival is recorded for the root, so naming any child keeps the whole hierarchy.
    GameObject& root = object.GetTransform().Root().Object();
    if (!SurvivesSceneLoad(root))
        survivors.push_back(&root);
}

bool World::SurvivesSceneLoad(const GameObject& object) const {
    return std::find(survivors.begin(), survivors.end(), &object) != survivors.end();
}

// Must be called from inside a catch handler: it rethrows the exception in flight to read its
// message, and with none in flight the program would terminate.
void ReportCallbackFailure(const Component& component, const char* hook) {
    std::string what = "an exception that is no std::exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    World* w = World::CurrentOrNull();
    // The set takes each pair of component and hook once, so an Update that throws every frame is
    // logged a single time. Without a world there is no set, and each failure is logged.
    if (w && !w->failedCallbacks.emplace(&component, hook).second)
        return;
    Log::Error(std::string("Uncaught error in ") + hook + " of " + component.Object().Name() + ": " + what +
               " (the frame goes on; later failures of this callback are not logged)");
}

// ---- Camera ----

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w)
        return nullptr;
    // With several tagged cameras, the first in the order of Enabled wins.
    for (Camera* camera : w->Enabled<Camera>())
        if (camera->Object().CompareTag("MainCamera"))
            return camera;
    return nullptr;
}

} // namespace wr
