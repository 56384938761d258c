// Compiled with the include folders the content layer sees: the include of a layer above it must fail.
#include "app/Autopilot.h"
