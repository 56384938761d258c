#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "app/LayoutCheck.h"
#include "content/Content.h"
#include "engine/World.h"
#include "game/track/TubesData.h"

namespace wr {
namespace {

// Whether a car centred at `degrees` (layout angle) and `dz` along the tube from an obstacle rolled by
// `roll` degrees touches one of its pieces.
bool touches(const ObstacleShape& shape, float dz, float degrees, float roll) {
    const float car =
        std::fmod(glm::radians(180.0f - (degrees - roll)) + 4 * glm::pi<float>(), glm::two_pi<float>());
    for (const ObstacleShape::Piece& piece : shape.Pieces)
        if (dz >= piece.ZFrom && dz <= piece.ZTo)
            for (const AngleArc& arc : piece.Arcs)
                if (car >= arc.From && car <= arc.To)
                    return true;
    return false;
}

// The shipped pickups lie where a car can take them: a car centred on a coin or a power-up touches no
// piece of a fixed obstacle (measured as the game builds it, against the start car's collider), and no
// pickup stands within 8 units along the tube of a turning obstacle, whose parts sweep across it.
TEST(ShippedPickupsTest, ACarCentredOnAnyPickupTouchesNoObstacle) {
    World world;
    RegisterContent();
    std::string error;
    const std::optional<GameMeasure> measure = MeasureGame(error);
    ASSERT_TRUE(measure) << error;
    std::string blocked;
    size_t pickups = 0;
    for (const TubeData& tube : TubesData::Instance->Tubes)
        for (const BonusData& pickup : tube.Bonuses) {
            ++pickups;
            for (const ObstacleData& obstacle : tube.Obstacles) {
                const float dz = pickup.zPosition - obstacle.zPosition;
                const bool hit = obstacle.rotataionSpeed != 0 ? std::abs(dz) < 8.0f
                                                              : touches(measure->Shapes.at(obstacle.id), dz,
                                                                        pickup.zRotation, obstacle.zRotation);
                if (hit)
                    blocked += " " + std::to_string(tube.id) + " (z " +
                               std::to_string(int(pickup.zPosition)) + ", obstacle at z " +
                               std::to_string(int(obstacle.zPosition)) + ")";
            }
        }
    EXPECT_GT(pickups, 3000u);
    EXPECT_EQ(blocked, "") << "layouts (pickup, obstacle)";
}

} // namespace
} // namespace wr
