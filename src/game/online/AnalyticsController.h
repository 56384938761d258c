#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/PerWorld.h"
#include "engine/RecentList.h"

namespace wr {

// Sends named player events, with a dictionary of texts and integers, to the game backend. The backend
// link is not built yet: for now an event is only recorded (the latest ones), so that senders can be checked.
class AnalyticsController {
public:
    // One event as it was sent.
    struct PlayerEvent {
        std::string Name;
        // An object of texts and integers, or null for an event without data.
        nlohmann::ordered_json Data;
    };

    static void SendPlayerEvent(std::string_view name, nlohmann::ordered_json data = nullptr);

    // The latest events sent in this world, oldest first (older ones are dropped; see RecentList).
    static const std::vector<PlayerEvent>& SentEvents();

private:
    static inline PerWorld<RecentList<PlayerEvent>> sent{};
};

} // namespace wr
