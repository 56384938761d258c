#pragma once

namespace wr {

// Registers every object template and scene of the game with the engine. Call once the engine world
// exists (the car templates follow the car catalogue); calling it again re-registers the same content.
void RegisterContent();

} // namespace wr
