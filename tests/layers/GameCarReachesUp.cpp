// Compiled with the include folders the car sees: the include of the run's screens must fail.
#include "game/flow/SaveMeUI.h"
