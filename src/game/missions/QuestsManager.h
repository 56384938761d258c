#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/PerWorld.h"
#include "engine/RecentList.h"
#include "game/missions/QuestData.h"

namespace wr {

// The entry through which every component reports mission progress. Mission tracking itself is not
// built yet: for now a report is only recorded (the latest ones), so that callers can be checked.
class QuestsManager {
public:
    // One report as it was made.
    struct Report {
        QuestType Type;
        int Count;
        int Id;
        std::string StringValue;
        std::string NameValue;
    };

    // Reports a game event of the kind with an amount; an empty text stands for none.
    static void Trigger(QuestType type, int count, int id, std::string_view stringValue = {},
                        std::string_view nameValue = {});

    // The latest reports made in this world, oldest first (older ones are dropped; see RecentList).
    static const std::vector<Report>& Reports();

private:
    static inline PerWorld<RecentList<Report>> reports{};
};

} // namespace wr
