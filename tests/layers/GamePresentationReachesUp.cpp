// Compiled with the include folders the presentation sees: the include of a screen must fail.
#include "game/flow/SaveMeUI.h"
