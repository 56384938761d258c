// Compiled with the include folders the engine layer sees: the include of a layer above it must fail.
#include "platform/GameBackend.h"
