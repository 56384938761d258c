#pragma once

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/UI.h"
#include "platform/GameBackend.h"

namespace wr {

// One row of the leaderboard: the place, the player's name and the score.
class LeaderboardRowUI : public Component {
public:
    Ref<Text> place;
    Ref<Text> playername;
    Ref<Text> score;

    // Shows the entry in the colour given (all three texts).
    void Fill(const LeaderboardEntry& entry, const glm::vec4& color);
};

} // namespace wr
