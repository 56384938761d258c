// Compiled with the include folders the game layer sees: the include of a layer above it must fail.
#include "content/Content.h"
