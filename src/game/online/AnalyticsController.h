#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/RecentList.h"
#include "engine/Ref.h"

namespace wr {

// Sends named player events, with a dictionary of texts and integers, to the game backend. While the
// backend client is not signed in an event is dropped without a trace. Its object survives scene loads;
// sending does not need it.
class AnalyticsController : public Component {
public:
    // One event as it was handed to the backend.
    struct PlayerEvent {
        std::string Name;
        // An object of texts and integers, or null for an event without data.
        nlohmann::ordered_json Data;
    };

    static inline PerWorld<Ref<AnalyticsController>> Instance{};

    static void SendPlayerEvent(std::string_view name, nlohmann::ordered_json data = nullptr);

    // The latest events handed to the backend in this world, oldest first (older ones are dropped; see
    // RecentList).
    static const std::vector<PlayerEvent>& SentEvents();

    void Awake() override;

private:
    static inline PerWorld<RecentList<PlayerEvent>> sent{};
    // A chest collected and a run finished, as the car raises them.
    EventToken chestToken, finishToken;
};

} // namespace wr
