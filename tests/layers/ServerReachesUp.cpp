// Compiled with the include folders the backend core sees: the engine's headers must not be found.
#include "engine/World.h"
