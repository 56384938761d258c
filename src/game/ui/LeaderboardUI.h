#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/ui/LeaderboardRowUI.h"
#include "platform/GameBackend.h"

namespace wr {

// The score leaderboard around the player, on the leaderboard panel: loaded from scratch each time the
// panel's content becomes enabled. The player's own row is drawn in HighlightColor.
class LeaderboardUI : public Component {
public:
    // The statistic shown and how many rows are asked for.
    static constexpr const char* Statistic = "Score";
    static constexpr int MaxResults = 20;
    static constexpr glm::vec4 HighlightColor{0.8f, 0.3f, 0.3f, 1.0f};
    static constexpr glm::vec4 RowColor{1.0f, 1.0f, 1.0f, 1.0f};

    // The row widgets, in display order.
    std::vector<Ref<LeaderboardRowUI>> rowsUI;
    // Shown when the list cannot be loaded, while it loads, and when it loaded without a row.
    Ref<GameObject> loadingErrorText;
    Ref<GameObject> loadingProcess;
    Ref<GameObject> emptyText;

    void OnEnable() override;

private:
    void showLoaded(const std::vector<LeaderboardEntry>& entries);
    void showError();
};

} // namespace wr
