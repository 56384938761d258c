// Compiled with the include folders the profile sees: the include of a screen must fail.
#include "game/ui/ShopUI.h"
