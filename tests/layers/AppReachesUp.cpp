// Compiled with the include folders the app layer sees: the include of a layer above it must fail.
#include "desktop/Desktop.h"
