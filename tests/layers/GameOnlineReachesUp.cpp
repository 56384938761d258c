// The online services see neither the mission tracking beside them nor anything above.
#include "game/missions/QuestsManager.h"
