#pragma once

namespace wr {

// The garage takes the player's input: the game scene is up with the player's car on the carousel, and
// the garage's play button takes a pointer at its centre (nothing lies over it, the fade panel included),
// or the chest popup that opens over the garage while chests are held does, with its open control.
bool GarageInteractive();

// Real seconds since this process started (as the system counts it, 10 ms steps), or since the program's
// static initialisation where the system does not say.
double SecondsSinceProcessStart();

} // namespace wr
