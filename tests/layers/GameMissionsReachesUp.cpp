// The mission tracking sees neither the online services beside it nor anything above.
#include "game/online/AnalyticsController.h"
