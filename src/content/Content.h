#pragma once

namespace wr {

// Registers every object template and scene of the game with the engine. Call once the engine world
// exists (the car templates follow the car catalogue); calling it again re-registers the same content.
void RegisterContent();
// The scene a program run starts with: the preload scene, which goes on to "Initialization" and "Game".
const char* FirstScene();

} // namespace wr
