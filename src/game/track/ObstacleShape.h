#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/profile/CarTuning.h"

namespace wr {

class GameData;
class GameObject;

// The car's collider: a box along the car's own axes (x across, y toward the tube axis, z ahead).
struct CarShape {
    glm::vec3 Size{0.0f};
    glm::vec3 Center{0.0f};
    // The box collider on a car template's root, scaled as the object is; a zero box when it has none.
    static CarShape Of(const GameObject& car);
};

// An arc of car angles (radians, as CarMotion measures them: 0 at the top), From < To, within 0 .. 2 pi.
struct AngleArc {
    float From = 0;
    float To = 0;
};

// Where an obstacle can touch a car: for every piece the car can hit, the car angles at which the car's
// collider overlaps the piece's collider, with the obstacle's pivot unturned, and the range of the car's
// z (relative to the obstacle's) over which it does. An obstacle whose pivot is rolled by r degrees
// blocks the same arcs moved by -r (a roll toward +x takes its parts toward smaller car angles).
struct ObstacleShape {
    struct Piece {
        float ZFrom = 0;
        float ZTo = 0;
        std::vector<AngleArc> Arcs;
    };
    int Id = 0;
    std::string Path;
    std::vector<Piece> Pieces;
    // The z range of all pieces together.
    float ZFrom = 0;
    float ZTo = 0;
    // Every piece's arcs together.
    std::vector<AngleArc> AllArcs() const;
};

// Measures an obstacle as built: its ObstacleController's pieces and their colliders, placed by their
// transforms with the obstacle's root at the origin and its pivot unturned; against the car's collider
// on the wall at `tuning.radius`, placed as CarMotion::WallPosition places the car.
ObstacleShape MeasureObstacle(const GameObject& obstacle, const CarShape& car, const CarTuning& tuning);

// Builds a copy of every obstacle template of the configuration, measures it and destroys it; by id.
// `car` is a car template's root (its collider is the one measured against).
std::map<int, ObstacleShape> MeasureObstacleTemplates(const GameData& config, const GameObject& car,
                                                      const CarTuning& tuning);

} // namespace wr
