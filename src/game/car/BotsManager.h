#pragma once

#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

class TubeCarController;

// Brings the run's bot: a car of the catalogue, drawn at random, driven by its TubeCarController in bot
// mode. The first frame after the bot tuning's firstBotSeconds (10 s) of Playing it makes one, ten units
// behind the player's car; every state change removes it. So a run has at most one bot, and a run that
// ends within those seconds has none. One component in the game scene.
class BotsManager : public Component {
public:
    // What the bots did since the world started: bots made, and obstacle pieces they ran into (a bot
    // never crashes: the piece gives way and the bot drives on).
    struct Tally {
        int64_t Created = 0;
        int64_t ObstacleHits = 0;
    };
    static inline PerWorld<Tally> Made;

    // The bots of this run (none or one).
    const std::vector<Ref<TubeCarController>>& Bots() const { return bots; }

    void Awake() override;
    void Update() override;

private:
    void onChangeGameState(GameState state);
    void removeBots();
    void createBot();

    std::vector<Ref<TubeCarController>> bots;
    bool enableBotsGeneration = false;
    // Seconds since the last state change or the last attempt to make a bot.
    float botsGenerationTimer = 0;
    float firstBotSeconds = 0;
    EventToken stateToken;
};

} // namespace wr
