/*
 * Validates the tube catalogue as a JSON tree, then decodes it. CheckTubes goes layout by layout
 * and record by record, building the path of each member as it goes so that a failure names the
 * exact place, and the first failure ends the check. Two maps collect ids and difficulty levels
 * along the way; the levels can be tested for gaps only after the loop has seen all the layouts.
 */
#include "game/track/TubesCheck.h"

#include <map>
#include <string>

#include "game/profile/GameData.h"
#include "game/track/ConfigCheck.h"
#include "game/track/TubesData.h"

namespace wr {

using namespace config;

namespace {

// Every pool holds a copy for each record of the busiest layout in every segment of the ring, all made at
// boot: a layout holds at most this many of each.
constexpr size_t MaxObstaclesPerLayout = 50;
constexpr size_t MaxBonusesPerLayout = 200;

// The limit itself is allowed: 50 obstacles pass and 51 fail. The path has to be that of the list,
// as it goes into the message unchanged.
void requireAtMost(const Json& records, const std::string& path, size_t limit, const char* what) {
    if (records.size() > limit)
        Fail(path, "holds " + std::to_string(records.size()) + " " + what + "; a layout holds at most " +
                       std::to_string(limit));
}

} // namespace

void CheckTubes(const data::Json& tubes, const GameData& game) {
    RequireKind(tubes, "", Kind::Object);
    const Json& layouts = Require(tubes, "", "Tubes", Kind::Array);
    // The gap test at the end relies on this: each layout must give a level, so one layout is
    // enough for levels.begin() and levels.rbegin() to be valid.
    if (layouts.empty())
        Fail("Tubes", "must hold at least one layout");

    std::map<int, std::string> ids;
    std::map<int, std::string> levels;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const Json& tube = layouts[i];
        const std::string path = IndexPath("Tubes", i);
        RequireKind(tube, path, Kind::Object);
        const int id = Require(tube, path, "id", Kind::Integer).get<int>();
        // On a duplicate, emplace leaves the map unchanged and returns the existing entry, so the
        // message names the layout that used the id first.
        if (auto [it, added] = ids.emplace(id, path); !added)
            Fail(MemberPath(path, "id"),
                 "layout id " + std::to_string(id) + " is used by " + it->second + " already");
        // Layouts may share a level; emplace then keeps the first entry, and only the keys matter
        // later. Levels 2, 3 and 4 pass although they do not start at 0, while 0, 1 and 3 fail
        // because 2 is missing.
        levels.emplace(Require(tube, path, "DifficultyLevel", Kind::Integer).get<int>(), path);
        Optional(tube, path, "TubeMaterialName", Kind::String);

        const Json& bonuses = Require(tube, path, "Bonuses", Kind::Array);
        requireAtMost(bonuses, MemberPath(path, "Bonuses"), MaxBonusesPerLayout, "pickups");
        for (size_t b = 0; b < bonuses.size(); ++b) {
            const std::string bonusPath = IndexPath(MemberPath(path, "Bonuses"), b);
            RequireKind(bonuses[b], bonusPath, Kind::Object);
            const int bonusId = Require(bonuses[b], bonusPath, "id", Kind::Integer).get<int>();
            // Checked against the game configuration because the spawner looks up the same id at
            // each fill to tell a Random slot from a fixed pickup.
            if (!game.GetBonusByID(bonusId))
                Fail(MemberPath(bonusPath, "id"),
                     "bonus " + std::to_string(bonusId) + " is not among the Bonuses of " + GameData::Path);
            Require(bonuses[b], bonusPath, "zPosition", Kind::Number);
            Require(bonuses[b], bonusPath, "zRotation", Kind::Number);
        }

        const Json& obstacles = Require(tube, path, "Obstacles", Kind::Array);
        requireAtMost(obstacles, MemberPath(path, "Obstacles"), MaxObstaclesPerLayout, "obstacles");
        for (size_t o = 0; o < obstacles.size(); ++o) {
            const std::string obstaclePath = IndexPath(MemberPath(path, "Obstacles"), o);
            RequireKind(obstacles[o], obstaclePath, Kind::Object);
            const int obstacleId = Require(obstacles[o], obstaclePath, "id", Kind::Integer).get<int>();
            // Once an entry matches, the flag stays true for the rest of the scan; an empty
            // Obstacles list in the configuration makes each obstacle record fail.
            bool known = false;
            for (const ObstacleTemplate& entry : game.Obstacles)
                known = known || entry.id == obstacleId;
            if (!known)
                Fail(MemberPath(obstaclePath, "id"), "obstacle " + std::to_string(obstacleId) +
                                                         " is not among the Obstacles of " + GameData::Path);
            Require(obstacles[o], obstaclePath, "zPosition", Kind::Number);
            Require(obstacles[o], obstaclePath, "zRotation", Kind::Number);
            Optional(obstacles[o], obstaclePath, "rotataionSpeed", Kind::Number);
            Optional(obstacles[o], obstaclePath, "rotationOffset", Kind::Number);
        }
    }

    // A fill number picks its level by index / 3, clamped to the levels present: none may be missing.
    for (int level = levels.begin()->first; level < levels.rbegin()->first; ++level)
        if (!levels.contains(level))
            Fail("Tubes", "has no layout of difficulty " + std::to_string(level) + ", between the levels " +
                              std::to_string(levels.begin()->first) + " and " +
                              std::to_string(levels.rbegin()->first));

    // The decoded catalogue is dropped; the call is here so that a tree that passed the checks
    // above is also put through the real decoding.
    ReadAs<TubesData>(tubes, "");
}

} // namespace wr
