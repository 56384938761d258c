#pragma once

namespace wr {

// Who drives a car.
enum class TubeCarMode { None = 0, Player = 1, Bot = 2 };

} // namespace wr
