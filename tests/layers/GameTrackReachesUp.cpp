// Compiled with the include folders the track sees: the include of the car above it must fail.
#include "game/car/TubeCarController.h"
