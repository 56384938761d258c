#pragma once

#include "content/UiLayout.h"

namespace wr {
class GameObject;
}

namespace wr::content {

// The leaderboard panel on the menu canvas and the garage button that opens it.
void BuildLeaderboardPanel(GameObject& canvas, GameObject& garageContent,
                           const UiLayout::LeaderboardLayout& layout);

} // namespace wr::content
