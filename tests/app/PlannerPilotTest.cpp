#include <vector>

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/LayoutCheck.h"
#include "support/Layouts.h"

namespace wr {
namespace {

using test::FixedObstacle;
using test::Layout;

// The planner in the real game, unshielded, over a catalogue of one layout: every segment holds it.
TEST(PlannerPilotTest, DrivesATightLayoutInTheGameWithoutAHitAndHitsAClosedOne) {
    // A gap ring 100 units past the entry: the checker finds under 5 degrees of clearance at nitro speed.
    const AutopilotReport tight = DriveLayout(Layout({FixedObstacle(8, 75, 0)}), 60, 3);
    ASSERT_TRUE(tight.Ok) << tight.Error;
    EXPECT_FALSE(tight.Crashed) << "crashed after " << tight.CrashTime << " s";
    EXPECT_NEAR(tight.DrivingSeconds, 60.0, 0.05);
    EXPECT_GT(tight.SegmentsRecycled, 3);
    // A ring closed by a quarter cannot be passed: the same drive reports the hit.
    const AutopilotReport closed =
        DriveLayout(Layout({FixedObstacle(8, 100, 0), FixedObstacle(2, 100, 180)}), 60, 3);
    ASSERT_TRUE(closed.Ok) << closed.Error;
    EXPECT_TRUE(closed.Crashed);
}

} // namespace
} // namespace wr
