#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "app/LayoutCheck.h"
#include "content/Content.h"
#include "engine/Log.h"
#include "engine/TempDir.h"
#include "engine/World.h"
#include "game/track/LayoutChecker.h"
#include "support/Layouts.h"

namespace wr {
namespace {

// The checker as the game measures it: the real templates against the start car.
struct LayoutCheckTest : ::testing::Test {
    World world;
    GameMeasure measure;
    LayoutCheckTest() {
        RegisterContent();
        std::string error;
        auto measured = MeasureGame(error);
        EXPECT_TRUE(measured) << error;
        if (measured)
            measure = std::move(*measured);
        Log::Clear();
    }
    LayoutVerdict check(const std::vector<ObstacleData>& obstacles) {
        LayoutChecker checker(measure.Tuning, measure.Dt, measure.Shapes);
        return checker.Check(test::Layout(obstacles));
    }
};

using test::FixedObstacle;
using test::TurningObstacle;

// Whether the arcs (car angles) block a layout angle.
bool blocks(const std::vector<AngleArc>& arcs, float degrees) {
    const float car = std::fmod(glm::radians(180.0f - degrees) + 4 * glm::pi<float>(), glm::two_pi<float>());
    return std::any_of(arcs.begin(), arcs.end(),
                       [&](const AngleArc& a) { return car >= a.From && car <= a.To; });
}

TEST_F(LayoutCheckTest, TheMeasuredTemplatesBlockTheirDocumentedArcsWidenedByTheCar) {
    // The arcs each template covers at the car's radius (layout degrees), and its openings.
    struct Case {
        int id;
        std::vector<std::pair<float, float>> arcs;
    };
    const std::vector<Case> cases = {
        {1, {{-90, 90}}},
        {2, {{-45, 45}}},
        {3, {{-12, 12}, {168, 192}}},
        {4, {{-80, -40}, {40, 80}}},
        {5, {{-20, 20}}},
        {6, {{-150, -30}, {30, 150}}},
        {7, {{-60, 60}}},
        {8, {{-145, 145}}},
    };
    ASSERT_EQ(measure.Shapes.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<AngleArc> all = measure.Shapes.at(c.id).AllArcs();
        for (int degrees = -180; degrees < 180; ++degrees) {
            // Inside an arc, or within the car's half width (at least 9 degrees) of one, is blocked;
            // farther than 17 degrees from every arc is free (the car's inner corners and a box
            // barrier's, nearer the axis, reach a few degrees beyond the arc at the car's radius).
            float nearest = 360;
            for (auto [from, to] : c.arcs) {
                const float mid = 0.5f * (from + to);
                const float off = std::abs(std::remainder(static_cast<float>(degrees) - mid, 360.0f));
                nearest = std::min(nearest, std::max(0.0f, off - 0.5f * (to - from)));
            }
            if (nearest <= 9) {
                EXPECT_TRUE(blocks(all, static_cast<float>(degrees))) << degrees;
            }
            if (nearest >= 17) {
                EXPECT_FALSE(blocks(all, static_cast<float>(degrees))) << degrees;
            }
        }
        // Each piece reaches over the car's length along the axis and no farther than its depth beyond.
        const ObstacleShape& shape = measure.Shapes.at(c.id);
        EXPECT_GT(shape.ZTo - shape.ZFrom, 3.8f);
        EXPECT_LT(shape.ZTo - shape.ZFrom, 3.8f + 3.5f);
    }
}

TEST_F(LayoutCheckTest, HandMadeBadLayoutsAreRejectedWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<ObstacleData> obstacles;
        LayoutFault fault;
    };
    const std::vector<Case> cases = {
        // A gap ring whose opening a quarter closes: every angle blocked at z 100.
        {"closed ring", {FixedObstacle(8, 100, 0), FixedObstacle(2, 100, 180)}, LayoutFault::Closed},
        // Two gap rings with their openings opposite, 62 apart: slow cars turn across, fast ones cannot.
        {"gap out of reach", {FixedObstacle(8, 100, 0), FixedObstacle(8, 162, 180)}, LayoutFault::NoPlan},
        // A light gate whose two openings a turning bar covers at once twice a turn.
        {"bar over the gaps", {FixedObstacle(6, 100, 0), TurningObstacle(3, 100, 45)}, LayoutFault::Closed},
        // The same, and a saw of another speed farther on: the layout is searched in pieces.
        {"bar over the gaps, then a saw",
         {FixedObstacle(6, 100, 0), TurningObstacle(3, 100, 45), TurningObstacle(5, 150, 30)},
         LayoutFault::Closed},
        {"before the first row", {FixedObstacle(2, 10, 0)}, LayoutFault::OutsideRows},
        {"unknown template", {FixedObstacle(99, 100, 0)}, LayoutFault::UnknownObstacle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutVerdict verdict = check(c.obstacles);
        EXPECT_FALSE(verdict.Ok());
        EXPECT_EQ(verdict.Fault, c.fault) << verdict.Reason;
        EXPECT_FALSE(verdict.Reason.empty());
        if (c.fault == LayoutFault::Closed) {
            EXPECT_NEAR(verdict.FaultZ, 100.0f, 4.0f) << verdict.Reason;
        }
    }
    // The gap out of reach fails only where the steering cannot turn far enough per unit of z: above 2/3
    // of the top speed, where the turn rate no longer grows with the speed.
    const LayoutVerdict far = check({FixedObstacle(8, 100, 0), FixedObstacle(8, 162, 180)});
    EXPECT_GT(far.FaultSpeed, measure.Tuning.maxSpeed / 1.5f);
    EXPECT_LE(far.FaultSpeed, measure.Tuning.maxSpeed);
    // The bar closes the gate at one phase, which the reason names.
    EXPECT_NE(check({FixedObstacle(6, 100, 0), TurningObstacle(3, 100, 45)}).Reason.find("phase"),
              std::string::npos);
}

TEST_F(LayoutCheckTest, AFairLayoutPassesWithItsClearanceWhereItIsTightest) {
    // A gap ring 105 units past the entry: the car may come from anywhere and must reach the opening at
    // the top; hardest at the fastest speed from the bottom, opposite the opening.
    const LayoutVerdict ring = check({FixedObstacle(8, 80, 0)});
    ASSERT_TRUE(ring.Ok()) << ring.Reason;
    EXPECT_GT(ring.Clearance, 0.0f);
    EXPECT_EQ(ring.Speed, measure.Tuning.nitroSpeedThreshold);
    const float fromBottom = std::abs(std::remainder(ring.HardestEntry, 360.0f));
    EXPECT_LT(fromBottom, 30.0f) << ring.HardestEntry;
    // Less run-up, less clearance; too little, and the bottom has no plan at that speed.
    const LayoutVerdict nearer = check({FixedObstacle(8, 75, 0)});
    ASSERT_TRUE(nearer.Ok()) << nearer.Reason;
    EXPECT_LT(nearer.Clearance, ring.Clearance);
    const LayoutVerdict tooNear = check({FixedObstacle(8, 70, 0)});
    EXPECT_EQ(tooNear.Fault, LayoutFault::NoPlan);
    EXPECT_EQ(tooNear.FaultSpeed, measure.Tuning.nitroSpeedThreshold);
    EXPECT_LT(std::abs(std::remainder(tooNear.HardestEntry, 360.0f)), 30.0f) << tooNear.Reason;
}

// A catalogue file that cannot be read as JSON stops the checker with status 2 and the file's name.
TEST(LayoutCheckCommandTest, AnUnreadableCatalogueIsRefusedNamingTheFile) {
    test::TempDir dir;
    struct Case {
        const char* Name;
        std::string Text; // none: the file is absent
        const char* Error;
    };
    const Case cases[] = {
        {"absent", "", "the file is missing or cannot be read"},
        {"deep", "{\"Tubes\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than 512 levels"},
        {"overflow", "{\"Tubes\": [1e999]}", "number overflow parsing '1e999'"},
        {"bad byte", "{\"Tubes\": \"\xff\"}", "ill-formed UTF-8 byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::filesystem::path file = dir.Path() / (std::string(c.Name) + ".json");
        if (!c.Text.empty())
            dir.Write(file.filename(), c.Text);
        const std::string path = file.string();
        const std::string_view arguments[] = {"--tubes", path};
        std::ostringstream out, err;
        EXPECT_EQ(RunLayoutCheck(arguments, out, err), 2);
        EXPECT_EQ(err.str().rfind("wallride-layouts: " + path + ": ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.Error), std::string::npos) << err.str();
    }
}

} // namespace
} // namespace wr
