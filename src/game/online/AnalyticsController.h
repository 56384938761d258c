#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/PerWorld.h"

namespace wr {

// Sends named player events, with a dictionary of texts and integers, to the game backend. The backend
// link is not built yet: for now an event is only recorded, so that senders can be checked.
class AnalyticsController {
public:
    // One event as it was sent.
    struct PlayerEvent {
        std::string Name;
        // An object of texts and integers, or null for an event without data.
        nlohmann::ordered_json Data;
    };

    static void SendPlayerEvent(std::string_view name, nlohmann::ordered_json data = nullptr);

    // The events sent in this world, in order.
    static const std::vector<PlayerEvent>& SentEvents();

private:
    static inline PerWorld<std::vector<PlayerEvent>> sent{};
};

} // namespace wr
