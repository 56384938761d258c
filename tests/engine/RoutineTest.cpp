/*
 * Runs coroutines in a World whose clock the tests move by hand, and compares the order of the
 * words they leave in a Recorder. StartRoutine runs a routine up to its first wait; after that it
 * advances only inside World::Frame, whose argument is the length of that frame in seconds. Game
 * time is scaled by Time::TimeScale and real time is not, so no test has to wait on an actual
 * clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/RoutineScheduler_local.h"
#include "engine/World.h"

namespace wr {
namespace {

struct Recorder : Component {
    std::vector<std::string> Steps;
};

// "begin" comes before the first wait, so it shows that a routine starts inside StartRoutine.
Routine waitGame(Recorder& r, double seconds) {
    r.Steps.push_back("begin");
    co_await WaitForSeconds(seconds);
    r.Steps.push_back("game");
}

Routine waitReal(Recorder& r, double seconds) {
    co_await WaitForSecondsRealtime(seconds);
    r.Steps.push_back("real");
}

// Notes the frame number at each resumption, which tells whether both waits ended in the same
// frame.
Routine frames(Recorder& r) {
    co_await NextFrame{};
    r.Steps.push_back("next:" + std::to_string(Time::FrameCount()));
    co_await EndOfFrame{};
    r.Steps.push_back("end:" + std::to_string(Time::FrameCount()));
}

Routine child(Recorder& r) {
    co_await WaitForSeconds(0.1);
    r.Steps.push_back("child");
}

// Awaits the child directly instead of starting it, so the child runs as part of this routine and
// stops with it.
Routine parent(Recorder& r) {
    co_await child(r);
    r.Steps.push_back("parent");
}

// Members are built in this order, and the order matters: creating the object needs a World, and
// adding the component needs the object.
struct Fixture : ::testing::Test {
    World world;
    GameObject& object = GameObject::Create("owner");
    Recorder& rec = object.AddComponent<Recorder>();
    // Hides the free coroutine of the same name in test bodies, which must write ::wr::frames to
    // reach that one.
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i)
            world.Frame(dt);
    }
};

using RoutineTest = Fixture;

TEST_F(RoutineTest, StartsAtOnceAndResumesAfterGameTime) {
    rec.StartRoutine(waitGame(rec, 0.15));
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"begin"}));
    // 14 frames of 0.01 make 0.14, short of 0.15; two more make 0.16. The spare frame absorbs the
    // rounding of summed doubles.
    frames(14, 0.01);
    EXPECT_EQ(rec.Steps.size(), 1u);
    frames(2, 0.01);
    EXPECT_EQ(rec.Steps.back(), "game");
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZeroButRealTimeRuns) {
    rec.StartRoutine(waitGame(rec, 0.5));
    rec.StartRoutine(waitReal(rec, 0.5));
    Time::SetTimeScale(0);
    // One second of real time passes, twice what waitReal needs, while game time gains nothing.
    frames(100, 0.01);
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"begin", "real"}));
    Time::SetTimeScale(1);
    // 51 frames make 0.51 of game time; the frames spent at scale zero did not count.
    frames(51, 0.01);
    EXPECT_EQ(rec.Steps.back(), "game");
}

// Stops of the clock compose: game time stands still while any is held, in whatever order they are
// released, and the scale last set comes back after the last one. A stop outliving its world is harmless.
TEST_F(RoutineTest, HeldTimeStopsComposeAndGiveBackTheScaleSet) {
    rec.StartRoutine(waitGame(rec, 0.5));
    Time::SetTimeScale(0.5f);
    TimeStop first = Time::Stop();
    TimeStop second = Time::Stop();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    first.Release();
    first.Release(); // a second release does nothing
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the second stop still holds";
    frames(100, 0.01);
    EXPECT_EQ(rec.Steps, std::vector<std::string>{"begin"});
    // The hold moves along with the object, and assigning an empty stop over it releases it.
    TimeStop moved = std::move(second);
    EXPECT_TRUE(moved.Held());
    moved = TimeStop();
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    // At scale 0.5 these frames give 101 * 0.01 * 0.5 = 0.505 seconds, just past the wait of 0.5.
    frames(101, 0.01);
    EXPECT_EQ(rec.Steps.back(), "game");
    Time::SetTimeScale(1);

    TimeStop outlives;
    {
        World later;
        outlives = Time::Stop();
    }
    outlives.Release();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    // Makes frame 1 pass before the routine starts, so both of its waits end in frame 2.
    world.Frame(0.016);
    rec.StartRoutine(::wr::frames(rec));
    world.Frame(0.016);
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"next:2", "end:2"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitForChildAndHandle) {
    bool flag = false;
    // The lambdas take what they use as parameters, not captures: a coroutine keeps its parameters
    // in its own frame, while captures stay in the closure object.
    auto waiter = [](Recorder& r, bool& f) -> Routine {
        co_await WaitUntil([&f] { return f; });
        r.Steps.push_back("until");
    };
    rec.StartRoutine(waiter(rec, flag));
    RoutineHandle p = rec.StartRoutine(parent(rec));
    auto watcher = [](Recorder& r, RoutineHandle h) -> Routine {
        co_await h;
        r.Steps.push_back("watched");
    };
    rec.StartRoutine(watcher(rec, p));
    // 0.05 seconds: the flag is still false and the child needs 0.1, so nobody has moved.
    frames(5, 0.01);
    EXPECT_TRUE(rec.Steps.empty());
    flag = true;
    // The flag is seen in the first of these frames, the child ends near 0.1 seconds in total, and
    // the parent and then the watcher of its handle follow.
    frames(7, 0.01);
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"until", "child", "parent", "watched"}));
    EXPECT_FALSE(p.IsRunning());
}

TEST_F(RoutineTest, StoppingEndsRoutineAndItsChildWhereTheyStand) {
    RoutineHandle h = rec.StartRoutine(parent(rec));
    // Stops at 0.03, while the child is inside its wait of 0.1; the 0.3 seconds that follow would
    // have let both finish.
    frames(3, 0.01);
    rec.StopRoutine(h);
    frames(30, 0.01);
    EXPECT_TRUE(rec.Steps.empty());
    EXPECT_EQ(world.Routines().RunningCount(), 0u);

    rec.StartRoutine(waitGame(rec, 0.1));
    rec.StopAllRoutines();
    frames(30, 0.01);
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, OwnerDeactivatedOrDestroyedEndsRoutines) {
    rec.StartRoutine(waitGame(rec, 0.1));
    // Deactivating ends the routine for good; activating the object again does not resume it.
    object.SetActive(false);
    object.SetActive(true);
    frames(30, 0.01);
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"begin"}));

    rec.StartRoutine(waitGame(rec, 0.1));
    GameObject::Destroy(object);
    frames(30, 0.01);
    // Checks the scheduler and not the recorder, since the component is destroyed with its object.
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// The stop comes while the routine itself is executing, still inside StartRoutine. A running
// coroutine cannot be torn down under its own feet, so it goes on to its next wait and is dropped
// there.
TEST_F(RoutineTest, RoutineThatStopsItsOwnRoutinesEndsAtItsNextWait) {
    auto self = [](Recorder& r) -> Routine {
        r.Steps.push_back("a");
        r.StopAllRoutines();
        r.Steps.push_back("b"); // still runs: the stop takes effect at the next wait
        co_await NextFrame{};
        r.Steps.push_back("never");
    };
    rec.StartRoutine(self(rec));
    frames(3, 0.01);
    EXPECT_EQ(rec.Steps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

} // namespace
} // namespace wr
