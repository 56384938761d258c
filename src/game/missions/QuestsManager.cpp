#include "game/missions/QuestsManager.h"

namespace wr {

void QuestsManager::Trigger(QuestType type, int count, int id, std::string_view stringValue,
                            std::string_view nameValue) {
    reports->Add(Report{type, count, id, std::string(stringValue), std::string(nameValue)});
}

const std::vector<QuestsManager::Report>& QuestsManager::Reports() {
    return reports->Entries();
}

} // namespace wr
