/*
 * Exercises Event and PerWorld against a live World. Handlers push into a local vector or bump
 * counters, so a test reads off which subscribers ran and in what order. A subscription lasts no
 * longer than its EventToken, and static events and values return to their starting state when a
 * new World is created.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/World.h"

namespace wr {
namespace {

TEST(EventTest, CallsInSubscriptionOrderAndTokenUnsubscribes) {
    World world;
    Event<int> e;
    std::vector<std::string> calls;
    EventToken a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    // The optional lets reset() destroy the token itself, which must end the subscription as
    // Reset() does.
    std::optional<EventToken> b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Raise(1);
    b.reset();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST(EventTest, ChangesDuringRaiseApplyFromTheNextRaise) {
    World world;
    Event<> e;
    std::vector<std::string> calls;
    EventToken late, second;
    EventToken first = e.Subscribe([&] {
        calls.push_back("first");
        second.Reset(); // unsubscribed during the raise: still called this time
        if (!late.Active())
            late = e.Subscribe([&] { calls.push_back("late"); });
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, NestedRaiseAndNewWorldDropsSubscribers) {
    static Event<int> shared;
    int depth = 0, calls = 0;
    {
        World world;
        EventToken t = shared.Subscribe([&](int v) {
            ++calls;
            if (v < 3) {
                ++depth;
                shared.Raise(v + 1);
            }
        });
        // Values 0, 1, 2 and 3 each reach the handler once, making 4 calls; the three below 3
        // raise again from inside the handler, so depth ends at 3.
        shared.Raise(0);
        EXPECT_EQ(calls, 4);
        EXPECT_EQ(depth, 3);
        World next; // a new world: the static event starts empty, and the old token is harmless
        EXPECT_EQ(shared.SubscriberCount(), 0u);
    }
}

TEST(PerWorldTest, StaticValueStartsAgainInEveryWorld) {
    static PerWorld<int> counter{5};
    {
        World w;
        EXPECT_EQ(counter.Get(), 5);
        counter = 9;
        EXPECT_EQ(counter.Get(), 9);
    }
    World w2;
    EXPECT_EQ(counter.Get(), 5);
}

} // namespace
} // namespace wr
