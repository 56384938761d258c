#pragma once

namespace wr {

// The global state of the game scene; see GameManager.
enum class GameState { Menu = 0, Playing = 1, Finish = 2 };

} // namespace wr
