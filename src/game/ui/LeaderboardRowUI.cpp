/*
 * Copies one leaderboard entry into three text widgets, skipping those that are not set.
 */
#include "game/ui/LeaderboardRowUI.h"

#include <string>

namespace wr {

void LeaderboardRowUI::Fill(const LeaderboardEntry& entry, const glm::vec4& color) {
    for (Text* text : {place.Get(), playername.Get(), score.Get()})
        if (text)
            text->Color = color;
    // Position 0 shows as 1; the cast makes the addition 64-bit, so a large position does not
    // overflow.
    if (Text* text = place.Get())
        text->SetContent(std::to_string(int64_t(entry.Position) + 1));
    if (Text* text = playername.Get())
        text->SetContent(entry.DisplayName.value_or(""));
    if (Text* text = score.Get())
        text->SetContent(std::to_string(entry.StatValue));
}

} // namespace wr
