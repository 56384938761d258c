#include <gtest/gtest.h>

#include <vector>

#include "desktop/render/ResolutionScaler.h"

namespace wr::desktop {
namespace {

constexpr double Budget = 1.0 / 60;

// Feeds `decisions` windows of frames that all took `work` seconds.
void feed(ResolutionScaler& s, double work, int decisions = 1) {
    for (int i = 0; i < decisions * ResolutionScaler::Window; ++i)
        s.AddFrame(work, Budget);
}

TEST(ResolutionScaler, SlowFramesLowerTheScaleDownToThePresetsFloor) {
    ResolutionScaler s;
    s.SetRange(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(s.Scale(), 1.0f) << "a range starts at its top";
    feed(s, Budget * 0.95);
    // Leaving the full resolution adds the pass that scales the scene up: the first step goes far
    // enough to pay for it.
    EXPECT_LE(s.Scale(), ResolutionScaler::FirstStepBelowFull);
    float last = s.Scale();
    for (int i = 0; i < 20; ++i) {
        feed(s, Budget * 1.5);
        EXPECT_LE(s.Scale(), last);
        last = s.Scale();
    }
    EXPECT_FLOAT_EQ(s.Scale(), 0.5f);
}

TEST(ResolutionScaler, FramesWithRoomClimbBackStepByStepButNotStraightIntoALevelFoundSlow) {
    ResolutionScaler s;
    s.SetRange(0.5f, 1.0f);
    feed(s, Budget * 1.5, 10);
    ASSERT_FLOAT_EQ(s.Scale(), 0.5f);
    feed(s, Budget * 0.5);
    EXPECT_NEAR(s.Scale(), 0.5f + ResolutionScaler::Step, 1e-4);
    // In the band between the two marks nothing moves.
    const float held = s.Scale();
    feed(s, Budget * 0.8, 5);
    EXPECT_FLOAT_EQ(s.Scale(), held);
    // Too slow again: it drops and climbs no higher than below that level until a while has passed.
    feed(s, Budget * 0.95);
    const float dropped = s.Scale();
    EXPECT_LT(dropped, held);
    feed(s, Budget * 0.5, 5);
    EXPECT_LT(s.Scale(), held);
    feed(s, Budget * 0.5, ResolutionScaler::RetryAfter + 10);
    EXPECT_FLOAT_EQ(s.Scale(), 1.0f) << "with room for long enough it reaches the top again";
}

TEST(ResolutionScaler, IgnoresStallsSingleSlowFramesAndFixedRanges) {
    struct Case {
        const char* Name;
        float Min, Max;
        std::vector<double> Frames; // repeated to fill a window
        float Expected;
    };
    const std::vector<Case> cases = {
        {"stalls are no measure", 0.5f, 1.0f, {0.5}, 1.0f},
        {"one slow frame in a window",
         0.5f,
         1.0f,
         {Budget * 0.5, Budget * 0.5, Budget * 0.5, Budget * 3},
         1.0f},
        {"a fixed range never moves", 0.6f, 0.6f, {Budget * 2}, 0.6f},
        {"a floor above the top is the top", 0.9f, 0.7f, {Budget * 2}, 0.7f},
        {"out of range values are clamped", 0.0f, 2.0f, {Budget * 5}, 0.25f},
    };
    for (const Case& c : cases) {
        ResolutionScaler s;
        s.SetRange(c.Min, c.Max);
        for (int i = 0; i < 30 * ResolutionScaler::Window; ++i)
            s.AddFrame(c.Frames[size_t(i) % c.Frames.size()], Budget);
        EXPECT_FLOAT_EQ(s.Scale(), c.Expected) << c.Name;
    }
}

TEST(ResolutionScaler, ANewRangeStartsAtItsTop) {
    ResolutionScaler s;
    s.SetRange(0.5f, 1.0f);
    feed(s, Budget * 2, 10);
    ASSERT_LT(s.Scale(), 1.0f);
    s.SetRange(0.5f, 1.0f);
    EXPECT_LT(s.Scale(), 1.0f) << "the same range keeps its state";
    s.SetRange(0.75f, 0.9f);
    EXPECT_FLOAT_EQ(s.Scale(), 0.9f);
}

} // namespace
} // namespace wr::desktop
