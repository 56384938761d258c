// Compiled with the include folders the game state sees: the include of the profile above must fail.
#include "game/profile/ProfileManager.h"
