/*
 * Checks a state machine driven by triggers, bools and the time spent in a state. The fixture
 * builds the controller without stepping it, so a test first runs a frame or Apply to enter
 * "Idle", and parameters it sets take effect at the next evaluation. The state handlers append to
 * a shared log, which also shows a state that was entered and left within one call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/World.h"

namespace wr {
namespace {

// A controller with three states, "Idle" first: a trigger "Show" leads from any state to "Show", which
// falls back to "Idle" after 1 s; the bool "Active" moves "Idle" to "On" and back. Every entry is logged.
struct AnimationTest : ::testing::Test {
    // Must exist before SetUp runs, since the animated object is created in the current world.
    World world;
    Animator* animator = nullptr;
    std::vector<std::string> entered;

    void SetUp() override {
        animator = &GameObject::Create("animated").AddComponent<Animator>();
        auto log = [this](const char* name) {
            return [this, name](GameObject&) { entered.push_back(name); };
        };
        animator->States = {
            {"Idle", log("Idle"), nullptr}, {"Show", log("Show"), nullptr}, {"On", log("On"), nullptr}};
        // The fields are source, target, conditions and exit time. An empty source matches any
        // state, and a transition without conditions fires on its exit time alone.
        animator->Transitions = {
            {"", "Show", {{Animator::ConditionKind::Trigger, "Show"}}},
            {"Show", "Idle", {}, 1.0f},
            {"Idle", "On", {{Animator::ConditionKind::If, "Active"}}},
            {"On", "Idle", {{Animator::ConditionKind::IfNot, "Active"}}},
        };
    }
};

TEST_F(AnimationTest, TheFirstStateIsEnteredBeforeTheFirstFrame) {
    EXPECT_EQ(animator->CurrentState(), "");
    world.Frame(0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(entered, std::vector<std::string>{"Idle"});
}

TEST_F(AnimationTest, ATriggerIsUsedUpByTheTransitionItFiresAndCounted) {
    world.Frame(0.1);
    animator->SetTrigger("Show");
    EXPECT_TRUE(animator->IsTriggerSet("Show"));
    world.Frame(0.1);
    EXPECT_EQ(animator->CurrentState(), "Show");
    EXPECT_FALSE(animator->IsTriggerSet("Show")) << "used up";
    world.Frame(0.1);
    EXPECT_EQ(animator->CurrentState(), "Show") << "no re-entry without a new trigger";

    // While in "Show", a new trigger has no transition to fire (the any-state one never re-enters): it
    // stays set, and fires again once "Idle" is back.
    animator->SetTrigger("Show");
    // The count follows the SetTrigger calls, not the firings: two sets so far, one transition
    // taken.
    EXPECT_EQ(animator->TriggerCount("Show"), 2);
    world.Frame(0.15);
    world.Frame(0.25);
    world.Frame(0.25);
    EXPECT_EQ(animator->CurrentState(), "Show") << "0.75 s in";
    // The frames since entry add up to 0.1 + 0.15 + 0.25 + 0.25 + 0.25 = 1.0 s. The waiting
    // trigger does not fire in this same frame; the move back to "Show" takes the next one.
    world.Frame(0.25);
    EXPECT_EQ(animator->CurrentState(), "Idle") << "exit time of 1 s";
    world.Frame(0.1);
    EXPECT_EQ(animator->CurrentState(), "Show");
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Show", "Idle", "Show"}));
}

TEST_F(AnimationTest, BoolsDriveTheirTransitionsBothWays) {
    world.Frame(0.1);
    animator->SetBool("Active", true);
    EXPECT_TRUE(animator->GetBool("Active"));
    world.Frame(0.1);
    EXPECT_EQ(animator->CurrentState(), "On");
    animator->SetBool("Active", false);
    world.Frame(0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

// With no transition to consume it, a trigger stays set through the frame. Names that were not set
// read as false or 0.
TEST_F(AnimationTest, AControllerWithoutStatesKeepsItsParameters) {
    Animator& plain = GameObject::Create("plain").AddComponent<Animator>();
    plain.SetTrigger("Show");
    plain.SetFloat("Speed", 2.5f);
    world.Frame(0.1);
    EXPECT_TRUE(plain.IsTriggerSet("Show"));
    EXPECT_EQ(plain.TriggerCount("Show"), 1);
    EXPECT_FLOAT_EQ(plain.GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(plain.GetBool("Missing"));
    EXPECT_EQ(plain.TriggerCount("Missing"), 0);
    EXPECT_EQ(plain.CurrentState(), "");
}

TEST_F(AnimationTest, ApplyFiresATriggerNowWithoutAdvancingTime) {
    animator->SetTrigger("Show");
    animator->Apply();
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Show"})) << "the first state, then the transition";
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);
    world.Frame(0.1);
    EXPECT_EQ(entered.size(), 2u) << "the frame finds nothing more to do";
}

TEST_F(AnimationTest, StateTimeFollowsTheGameClockUnlessUnscaled) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        World fresh;
        Animator& a = GameObject::Create("animated").AddComponent<Animator>();
        a.States = animator->States;
        a.Transitions = animator->Transitions;
        a.UnscaledTime = unscaled;
        Time::SetTimeScale(0);
        a.SetTrigger("Show");
        // Twelve frames of 0.1 s make 1.2 s, a margin over the 1 s exit time. With the game clock
        // at zero the scaled animator gains no state time and stays in "Show".
        for (int i = 0; i < 12; ++i)
            fresh.Frame(0.1);
        EXPECT_EQ(a.CurrentState(), unscaled ? "Idle" : "Show") << "1 s in Show falls back to Idle";
    }
}

} // namespace
} // namespace wr
