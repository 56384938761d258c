/*
 * Keeps at most one randomly drawn bot car in a run. A state change clears the list, zeroes the
 * timer and turns generation on only for Playing; Update then counts time and calls createBot,
 * which does nothing while the list holds an entry. The timer keeps cycling, so a failed attempt
 * is repeated after another firstBotSeconds.
 */
#include "game/car/BotsManager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/profile/CarTuning.h"
#include "game/profile/CarsData.h"
#include "game/profile/GameData.h"
#include "game/profile/RequiredAsset.h"
#include "game/state/GameManager.h"

namespace wr {

void BotsManager::Awake() {
    bots.reserve(1);
    firstBotSeconds = RequireAsset<CarTuning>(CarTuning::Path)->Bot.FirstBotSeconds;
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
}

void BotsManager::onChangeGameState(GameState state) {
    removeBots();
    botsGenerationTimer = 0;
    enableBotsGeneration = state == GameState::Playing;
}

void BotsManager::removeBots() {
    // A Ref may no longer lead to a car, and a car already being destroyed is left alone.
    for (auto bot = bots.rbegin(); bot != bots.rend(); ++bot)
        if (TubeCarController* car = bot->Get(); car && !car->Object().IsDestroying())
            GameObject::Destroy(car->Object());
    bots.clear();
}

void BotsManager::Update() {
    if (!enableBotsGeneration)
        return;
    botsGenerationTimer += Time::DeltaTime();
    if (botsGenerationTimer > firstBotSeconds) {
        botsGenerationTimer = 0;
        createBot();
    }
}

void BotsManager::createBot() {
    // An entry counts even when its car is gone, so a bot lost during the run is not replaced.
    if (!bots.empty())
        return;
    Log::Info("Generate bot");
    const std::vector<int32_t>& order = CarsData::Instance->CarsOrder;
    // An empty list has no element for the draw below to index.
    if (order.empty()) {
        Log::Warning("No bot: the car catalogue lists no cars");
        return;
    }
    const int32_t id = order[static_cast<size_t>(Random::Range(0, static_cast<int>(order.size())))];
    const CarData* car = GameData::Instance->GetCarByID(id);
    if (!car) {
        Log::Warning("No bot: there is no car with id " + std::to_string(id));
        return;
    }
    GameObject* made = TubeCarController::Spawn(*car, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr);
    TubeCarController* bot = made ? made->GetComponent<TubeCarController>() : nullptr;
    if (!bot) {
        // Without this the object would stay in the scene, since removeBots destroys only cars
        // listed in bots.
        if (made)
            GameObject::Destroy(*made);
        Log::Warning("No bot: the template of car " + std::to_string(id) + " has no car controller");
        return;
    }
    bot->InitializeBot();
    bot->modelOnly = false;
    bots.push_back(bot->Self<TubeCarController>());
    ++Made->Created;
}

} // namespace wr
