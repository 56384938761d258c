#include "game/missions/QuestsManager.h"

namespace wr {

void QuestsManager::Trigger(QuestType type, int count, int id, std::string_view stringValue,
                            std::string_view nameValue) {
    reports->push_back(Report{type, count, id, std::string(stringValue), std::string(nameValue)});
}

const std::vector<QuestsManager::Report>& QuestsManager::Reports() {
    return reports.Get();
}

} // namespace wr
