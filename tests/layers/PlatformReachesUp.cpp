// Compiled with the include folders the platform layer sees: the include of a layer above it must fail.
#include "game/state/GameManager.h"
