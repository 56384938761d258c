#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autopilot.h"
#include "game/profile/CarTuning.h"
#include "game/track/LayoutChecker.h"
#include "game/track/ObstacleShape.h"

namespace wr {

// What the layout checker and the planner autopilot measure the game by, taken from the game as it is
// built in the current world (content registered): the car tuning asset, the physics step, and every
// obstacle template measured against the start car's collider.
struct GameMeasure {
    CarTuning Tuning;
    float Dt = 0;
    std::map<int, ObstacleShape> Shapes;
};
// None, with `error` saying why, when the tuning or the start car's template is missing.
std::optional<GameMeasure> MeasureGame(std::string& error);

// The checker's table: one line per layout (id, level, clearance in degrees, the speed where it is
// smallest, the hardest entry angle, the phase there, searches, verdict), a header first.
std::string FormatVerdicts(const std::vector<LayoutVerdict>& verdicts);

// Drives a layout in the real game with the planner autopilot, unshielded, for `seconds` of driving:
// every segment after the run-up holds that layout, met at every speed the run reaches, at the rolls and
// phases the run gives it. The run's report (Crashed when the car hit anything).
AutopilotReport DriveLayout(const TubeData& layout, double seconds, uint64_t seed);

// The wallride-layouts program: checks the shipped catalogue "Data/Tubes" (or the catalogue file that
// --tubes names) and prints the table; exit status 0 when every layout has a plan, 1 naming every
// layout without one, 2 for bad arguments or a catalogue that does not load. With --drive-hardest S it
// then drives the layout of the smallest clearance for S seconds (DriveLayout); a hit fails it too.
int RunLayoutCheck(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace wr
