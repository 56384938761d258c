#include "game/missions/QuestsManager.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/flow/GameManager.h"
#include "game/missions/QuestCompleteUI.h"
#include "game/missions/QuestsUI.h"
#include "game/profile/ContentData.h"
#include "game/profile/ProfileManager.h"

namespace wr {

void QuestsManager::Awake() {
    Instance = Self<QuestsManager>();
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
}

void QuestsManager::OnDestroy() {
    stateToken.Reset();
}

bool QuestsManager::PowerUps::Holds(const std::string& under) const {
    if (under.empty())
        return true;
    if (under == "magnet")
        return Magnet;
    if (under == "nitro")
        return Nitro;
    if (under == "score2x")
        return ScoreX2;
    if (under == "coins2x")
        return CoinsX2;
    if (under == "shield")
        return Shield;
    return false;
}

QuestsManager::PowerUps QuestsManager::samplePowerUps() {
    PowerUps state;
    const TubeCarController* car = TubeCarController::Player->Get();
    if (!car)
        return state;
    state.Nitro = car->IsNitro();
    state.Shield = car->IsShield();
    if (const ScoreCounter* counter = car->ScoreCounter())
        state.ScoreX2 = counter->IsScoreBonus();
    if (const CarBonusController* collector = car->BonusController()) {
        state.CoinsX2 = collector->IsCoinsBonus();
        state.Magnet = collector->IsMagnet();
    }
    return state;
}

void QuestsManager::Trigger(QuestType type, int count, int id, std::string_view stringValue,
                            std::string_view nameValue) {
    reports->Add(Report{type, count, id, std::string(stringValue), std::string(nameValue)});
    const QuestsLevel* pack = ProfileManager::Data() ? ProfileManager::GetActiveQuests() : nullptr;
    if (pack) {
        // Sampled once, when the first mission with a power-up condition needs it.
        std::optional<PowerUps> powerUps;
        for (size_t i = 0; i < pack->quests.size(); ++i) {
            const QuestData& quest = pack->quests[i];
            if (quest.type != type || quest.idValue != id ||
                (!quest.stringValue.empty() && quest.stringValue != stringValue))
                continue;
            if (!quest.under.empty()) {
                if (!powerUps)
                    powerUps = samplePowerUps();
                if (!powerUps->Holds(quest.under))
                    continue;
            }
            if (quest.IsComplreted() || !ProfileManager::TriggerQuest(i, count))
                continue;
            ++completed.Get();
            const bool packDone = std::all_of(pack->quests.begin(), pack->quests.end(),
                                              [](const QuestData& q) { return q.IsComplreted(); });
            if (!packDone) {
                QuestCompleteUI::Show(quest);
                continue;
            }
            QuestCompleteUI::Show();
            // The next pack replaces this one in the profile (the same storage): the rest of the old
            // pack is complete, so nothing more of it can advance, and the new pack must not take this
            // report.
            RecreateIfNeeded();
            break;
        }
    }
    if (GameManager::GameState() != GameState::Playing)
        QuestsUI::Refresh();
}

void QuestsManager::GenerateQuests() {
    ProfileManager::SetActiveQuests(
        ContentData::Instance->GetQuestsForLevel(ProfileManager::GetCompletedQuestsPack()));
    QuestsUI::Refresh();
}

void QuestsManager::RecreateIfNeeded() {
    const QuestsLevel* pack = ProfileManager::GetActiveQuests();
    if (!pack || pack->quests.empty())
        return;
    if (!std::all_of(pack->quests.begin(), pack->quests.end(),
                     [](const QuestData& q) { return q.IsComplreted(); }))
        return;
    ProfileManager::IncrementCompletedQuestsPack();
    GenerateQuests();
}

void QuestsManager::RefreshStoredQuests() {
    const QuestsLevel* stored = ProfileManager::GetActiveQuests();
    const QuestsLevel* shipped = stored ? ContentData::Instance->GetQuestsForLevel(stored->level) : nullptr;
    if (!shipped)
        return;
    auto same = [](const QuestData& a, const QuestData& b) {
        return a.type == b.type && a.targetNumber == b.targetNumber && a.idValue == b.idValue &&
               a.stringValue == b.stringValue && a.under == b.under && a.singleGame == b.singleGame;
    };
    QuestsLevel pack = *shipped;
    std::vector<bool> kept(stored->quests.size(), false);
    for (QuestData& quest : pack.quests)
        for (size_t i = 0; i < stored->quests.size(); ++i)
            if (!kept[i] && same(quest, stored->quests[i])) {
                quest.counter = stored->quests[i].counter;
                kept[i] = true;
                break;
            }
    if (pack.quests.size() == stored->quests.size() && std::all_of(kept.begin(), kept.end(), std::identity{}))
        return;
    Log::Warning("Missions: the stored pack " + std::to_string(pack.level) +
                 " is not the shipped one; it is made again, its unchanged missions keeping their progress");
    ProfileManager::SetActiveQuests(&pack);
}

void QuestsManager::onChangeGameState(GameState state) {
    if (state == GameState::Playing) {
        Trigger(QuestType::PlayGames, 1, 0);
        // Single-run missions count from 0 in every run; stored by the next save.
        if (ProfileManager::Data())
            ProfileManager::ResetSingleGameQuests();
    }
    QuestsUI::Refresh();
}

const std::vector<QuestsManager::Report>& QuestsManager::Reports() {
    return reports->Entries();
}

} // namespace wr
