/*
 * Sends player events to the game backend and keeps a list of the latest ones. Awake subscribes to
 * chest pickups and finished runs, and both handlers go through the static SendPlayerEvent, which
 * other code can call directly. The sign-in check comes first there, so a dropped event is neither
 * logged nor listed.
 */
#include "game/online/AnalyticsController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "platform/GameBackend.h"

namespace wr {

void AnalyticsController::Awake() {
    Instance = Self<AnalyticsController>();
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    // Only the live component sends: a second one made beside it must not send everything twice.
    chestToken = CarBonusController::OnCollected.Subscribe([this](BonusType type, int) {
        if (type == BonusType::Chest && Instance->Get() == this)
            SendPlayerEvent("get_chest", {{"Type", "game"}});
    });
    finishToken = ScoreCounter::OnFinished.Subscribe([this](int score, int meters, int coins) {
        if (Instance->Get() == this)
            SendPlayerEvent("finish", {{"Score", score}, {"Meters", meters}, {"Coins", coins}});
    });
}

void AnalyticsController::SendPlayerEvent(std::string_view name, nlohmann::ordered_json data) {
    IGameBackend& backend = *GameBackend::Instance;
    if (!backend.IsSignedIn())
        return;
    const std::string eventName(name);
    // The replace handler puts a substitute character where a text is not valid UTF-8; with the
    // default one, dump would throw.
    if (data.is_null())
        Log::Info("send event " + eventName);
    else
        Log::Info("send event " + eventName + ": " +
                  data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Listed before the backend answers, so events whose write fails later are in the list too.
    sent->Add(PlayerEvent{eventName, data});
    backend.WritePlayerEvent(
        eventName, data, [] { Log::Info("Success"); },
        [](const BackendError& error) { Log::Error(error.Report); });
}

const std::vector<AnalyticsController::PlayerEvent>& AnalyticsController::SentEvents() {
    return sent->Entries();
}

} // namespace wr
