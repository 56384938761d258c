/*
 * Turns game events into mission progress and moves the profile on to the next pack once the
 * active one is complete. The component subscribes to the car, the score and the profile and
 * forwards what they raise to the static Trigger, which records the report, matches it against the
 * active pack and raises the events for the screens. Progress is advanced through ProfileManager,
 * while the report list and the completed count belong to the world. Completing a pack leads from
 * Trigger through RecreateIfNeeded to GenerateQuests, which replaces the pack being walked, so
 * references into it must not be used afterwards.
 */
#include "game/missions/QuestsManager.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/profile/ContentData.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

void QuestsManager::Awake() {
    // The component that woke last is the live one; an earlier one keeps its subscriptions, but
    // its handlers find another instance here and do nothing.
    Instance = Self<QuestsManager>();
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
    listen();
}

// The subscribed handlers capture this, so their tokens are let go while the component still
// exists.
void QuestsManager::OnDestroy() {
    stateToken.Reset();
    reportTokens.clear();
}

void QuestsManager::listen() {
    // Only the live component reports: a second one made beside it must not count everything twice.
    auto live = [this](auto report) {
        // The argument list is open, so one wrapper serves events with none, one, two or three
        // arguments. The report is captured by copy because the handler outlives this function.
        return [this, report](auto... args) {
            if (Instance->Get() == this)
                report(args...);
        };
    };
    // Coins count by their value, so a pickup worth 5 advances a coin mission by 5. The other
    // bonuses count as one pickup whatever their value, told apart by the text that a mission's
    // stringValue is compared with; Random reports nothing.
    reportTokens.push_back(CarBonusController::OnCollected.Subscribe(live([](BonusType type, int value) {
        switch (type) {
        case BonusType::Coin:
            Trigger(QuestType::CollectCoins, value, 0);
            break;
        case BonusType::Magnet:
            Trigger(QuestType::CollectBonuses, 1, 0, "magnet");
            break;
        case BonusType::Nitro:
            Trigger(QuestType::CollectBonuses, 1, 0, "nitro");
            break;
        case BonusType::ScoreX2:
            Trigger(QuestType::CollectBonuses, 1, 0, "score2x");
            break;
        case BonusType::Shield:
            Trigger(QuestType::CollectBonuses, 1, 0, "shield");
            break;
        case BonusType::CoinsX2:
            Trigger(QuestType::CollectBonuses, 1, 0, "coins2x");
            break;
        case BonusType::Chest:
            Trigger(QuestType::CollectBonuses, 1, 0, "chest");
            break;
        case BonusType::Random:
            break;
        }
    })));
    // One event feeds two kinds of mission, each matched on its own.
    reportTokens.push_back(ScoreCounter::OnDriven.Subscribe(live([](int meters, int gained) {
        Trigger(QuestType::DriveMeters, meters, 0);
        Trigger(QuestType::ReachScore, gained, 0);
    })));
    reportTokens.push_back(
        ScoreCounter::OnNewBest.Subscribe(live([] { Trigger(QuestType::HighScore, 1, 0); })));
    reportTokens.push_back(TubeCarController::OnObstacleSurvived.Subscribe(
        live([] { Trigger(QuestType::DestroyObstacle, 1, 0); })));
    reportTokens.push_back(
        TubeCarController::OnFullCircle.Subscribe(live([] { Trigger(QuestType::FullCircle, 1, 0); })));
    // A crash is raised in steps; counting just the Report step keeps the others from adding
    // further deaths.
    reportTokens.push_back(TubeCarController::OnCrashed.Subscribe(live([](TubeCarController::CrashStep step) {
        if (step == TubeCarController::CrashStep::Report)
            Trigger(QuestType::Death, 1, 0);
    })));
    // The profile names the mission kind itself, so its reports pass through with nothing but the
    // id 0 added.
    reportTokens.push_back(ProfileManager::OnMissionProgress.Subscribe(
        live([](QuestType type, int count, std::string_view name) { Trigger(type, count, 0, name); })));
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
    // An unknown name does not hold, so a mission with a misspelt condition stays where it is
    // instead of advancing without one.
    return false;
}

QuestsManager::PowerUps QuestsManager::samplePowerUps() {
    PowerUps state;
    const TubeCarController* car = TubeCarController::Player->Get();
    if (!car)
        return state;
    state.Nitro = car->IsNitro();
    state.Shield = car->IsShield();
    // The two parts are looked up separately: when one is missing, just its own flags stay off.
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
    // Recorded before any matching, so the list also holds reports that no mission wanted or that
    // came without profile data.
    reports->Add(Report{type, count, id, std::string(stringValue), std::string(nameValue)});
    const QuestsLevel* pack = ProfileManager::Data() ? ProfileManager::GetActiveQuests() : nullptr;
    if (pack) {
        // Sampled once, when the first mission with a power-up condition needs it.
        std::optional<PowerUps> powerUps;
        for (size_t i = 0; i < pack->quests.size(); ++i) {
            const QuestData& quest = pack->quests[i];
            // Kind and id must be equal, while an empty stringValue accepts any text. A
            // CollectBonuses mission without a text advances on "magnet" and "nitro" alike; one
            // that names "magnet" skips "nitro".
            if (quest.type != type || quest.idValue != id ||
                (!quest.stringValue.empty() && quest.stringValue != stringValue))
                continue;
            if (!quest.under.empty()) {
                if (!powerUps)
                    powerUps = samplePowerUps();
                if (!powerUps->Holds(quest.under))
                    continue;
            }
            // A mission that was already complete is passed over, so it is counted and announced
            // once however many matching reports follow.
            if (quest.IsComplreted() || !ProfileManager::TriggerQuest(i, count))
                continue;
            ++completed.Get();
            // Decides which event is raised. In a pack of three, the first two completions raise
            // OnQuestCompleted and the third raises OnPackCompleted in its place.
            const bool packDone = std::all_of(pack->quests.begin(), pack->quests.end(),
                                              [](const QuestData& q) { return q.IsComplreted(); });
            if (!packDone) {
                OnQuestCompleted.Raise(quest);
                continue;
            }
            OnPackCompleted.Raise();
            // The next pack replaces this one in the profile (the same storage): the rest of the old
            // pack is complete, so nothing more of it can advance, and the new pack must not take this
            // report.
            RecreateIfNeeded();
            break;
        }
    }
    // During a run the lists are not redrawn for each report; the next change of game state raises
    // the event for them.
    if (GameManager::GameState() != GameState::Playing)
        OnQuestsChanged.Raise();
}

void QuestsManager::GenerateQuests() {
    // The level is read from the profile at this moment, so RecreateIfNeeded has to raise it
    // before calling here. The event follows the change so that its listeners find the new pack.
    ProfileManager::SetActiveQuests(
        ContentData::Instance->GetQuestsForLevel(ProfileManager::GetCompletedQuestsPack()));
    OnQuestsChanged.Raise();
}

void QuestsManager::RecreateIfNeeded() {
    const QuestsLevel* pack = ProfileManager::GetActiveQuests();
    // std::all_of is true for an empty list, so without this check an empty pack would count as
    // complete and raise the level on every call.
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
    // Looked up by the stored pack's own level, not by the profile's current one, so that like is
    // compared with like.
    const QuestsLevel* shipped = stored ? ContentData::Instance->GetQuestsForLevel(stored->level) : nullptr;
    if (!shipped)
        return;
    // The counter is left out because it is progress, not part of the definition. A new defining
    // field belongs in this comparison, or a change to it goes unnoticed.
    auto same = [](const QuestData& a, const QuestData& b) {
        return a.type == b.type && a.targetNumber == b.targetNumber && a.idValue == b.idValue &&
               a.stringValue == b.stringValue && a.under == b.under && a.singleGame == b.singleGame;
    };
    // A copy, so that the player's counters are not written into the shipped content.
    QuestsLevel pack = *shipped;
    // Each stored mission hands its counter on once. With two identical missions at 3 and 7, the
    // first takes 3 and the second 7; without the marks both would take 3.
    std::vector<bool> kept(stored->quests.size(), false);
    for (QuestData& quest : pack.quests)
        for (size_t i = 0; i < stored->quests.size(); ++i)
            if (!kept[i] && same(quest, stored->quests[i])) {
                quest.counter = stored->quests[i].counter;
                kept[i] = true;
                break;
            }
    // Equal sizes with every stored mission matched mean the same missions, perhaps in another
    // order, and then the stored pack stays as it is.
    if (pack.quests.size() == stored->quests.size() && std::all_of(kept.begin(), kept.end(), std::identity{}))
        return;
    Log::Warning("Missions: the stored pack " + std::to_string(pack.level) +
                 " is not the shipped one; it is made again, its unchanged missions keeping their progress");
    ProfileManager::SetActiveQuests(&pack);
}

void QuestsManager::onChangeGameState(GameState state) {
    if (Instance->Get() != this)
        return;
    if (state == GameState::Playing) {
        // Reported ahead of the reset, so a single-run mission that this report does not complete
        // goes back to 0 with the others.
        Trigger(QuestType::PlayGames, 1, 0);
        // Single-run missions count from 0 in every run; stored by the next save.
        if (ProfileManager::Data())
            ProfileManager::ResetSingleGameQuests();
    }
    OnQuestsChanged.Raise();
}

const std::vector<QuestsManager::Report>& QuestsManager::Reports() {
    return reports->Entries();
}

} // namespace wr
