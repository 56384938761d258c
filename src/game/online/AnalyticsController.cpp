#include "game/online/AnalyticsController.h"

namespace wr {

void AnalyticsController::SendPlayerEvent(std::string_view name, nlohmann::ordered_json data) {
    sent->Add(PlayerEvent{std::string(name), std::move(data)});
}

const std::vector<AnalyticsController::PlayerEvent>& AnalyticsController::SentEvents() {
    return sent->Entries();
}

} // namespace wr
