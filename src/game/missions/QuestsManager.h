#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/RecentList.h"
#include "engine/Ref.h"
#include "game/profile/QuestData.h"
#include "game/state/GameState.h"

namespace wr {

// Mission tracking. Every component reports game events through Trigger; the missions of the profile's
// active pack that match a report advance, a completed mission is announced by the popup, and when every
// mission of the pack is complete the mission level rises by one and the next pack becomes active.
//
// The component (one, on an object that survives scene loads) starts each run: it reports PlayGames and
// sets the incomplete single-run missions back to 0, and it turns what the car and the profile raise
// (pickups, distance, a new best, obstacles survived, a full circle, the crash, keys, chests, coins and
// single-use items spent) into reports. Reporting itself works without it: the state is the profile's.
class QuestsManager : public Component {
public:
    // One report as it was made.
    struct Report {
        QuestType Type;
        int Count;
        int Id;
        std::string StringValue;
        std::string NameValue;
    };

    // The live component, or null.
    static inline PerWorld<Ref<QuestsManager>> Instance{};

    // For the screens: a mission of the active pack was completed (not the pack's last); the last
    // mission of the pack was completed (the next pack follows); the missions changed outside a run and
    // the lists are to be redrawn.
    static inline Event<const QuestData&> OnQuestCompleted;
    static inline Event<> OnPackCompleted;
    static inline Event<> OnQuestsChanged;

    // Reports a game event of the kind with an amount; an empty text stands for none. Matching missions of
    // the active pack (same kind and id, the same text when the mission names one, its power-up active
    // when it names one) advance; nameValue is not used. Progress stays in the profile in memory until the
    // next save. Outside a run the mission lists are redrawn.
    static void Trigger(QuestType type, int count, int id, std::string_view stringValue = {},
                        std::string_view nameValue = {});
    // Makes the pack of the current mission level active (none when no pack has that level; saves and
    // announces) and redraws the mission lists.
    static void GenerateQuests();
    // Moves to the next level and its pack when the active pack has missions and all are complete.
    static void RecreateIfNeeded();
    // A stored pack made from an earlier form of the content (a mission the shipped pack of its level no
    // longer has) is made again from the shipped pack, each mission that is still there keeping its
    // progress; logged once, saved. Nothing when the pack is the shipped one or its level has no pack.
    static void RefreshStoredQuests();

    // The latest reports made in this world, oldest first (older ones are dropped; see RecentList).
    static const std::vector<Report>& Reports();
    // Missions completed in this world so far.
    static int CompletedCount() { return completed.Get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    // Whether the mission's power-up condition holds now.
    struct PowerUps {
        bool Magnet = false, Nitro = false, ScoreX2 = false, CoinsX2 = false, Shield = false;
        bool Holds(const std::string& under) const;
    };
    // The player car's power-ups at this moment; all off without a car.
    static PowerUps samplePowerUps();
    void onChangeGameState(GameState state);

    // Subscribes to what the car and the profile raise.
    void listen();

    EventToken stateToken;
    std::vector<EventToken> reportTokens;
    static inline PerWorld<RecentList<Report>> reports{};
    static inline PerWorld<int> completed{0};
};

} // namespace wr
