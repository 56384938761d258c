#pragma once

#include "engine/data/DataJson.h"

namespace wr {

class GameData;

// Checks the tube catalogue's JSON (asset "Data/Tubes") against the game configuration: at least one
// layout; each with a unique id, a difficulty level and its bonus and obstacle records, whose ids are
// templates of `game` and whose positions are numbers; no difficulty level missing between the lowest
// and the highest. Throws data::DataError naming the member of the first problem.
void CheckTubes(const data::Json& tubes, const GameData& game);

} // namespace wr
