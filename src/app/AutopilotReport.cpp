/*
 * Gathers what one autopilot run did and turns it into a line of JSON and an exit status. ReadGame
 * copies the counts the game holds itself into the report, while the run's driver fills the other
 * fields directly, Ok and Error among them. ToJson and ExitStatus only read the fields, so both
 * belong after the driver has filled in its part and ReadGame has run. A game object that is
 * absent leaves its fields at the values they had.
 */
#include "app/AutopilotReport.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/flow/SaveMeUI.h"
#include "game/online/AuthController.h"
#include "game/profile/ProfileManager.h"
#include "game/track/PoolsManager.h"
#include "game/track/TubeLevelGenerator.h"
#include "platform/GameBackend.h"

namespace wr {

namespace {

// Divides by the unit, rounds to a whole number and multiplies back, halves going away from zero:
// 12.3456 with unit 1e-3 becomes 12345.6, then 12346, then about 12.346. It takes doubles, so a
// float such as 0.1f, which widens to 0.100000001..., prints without its noise digits.
double rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

} // namespace

// Call it once for each report: the counts are assigned, but the missions are appended, so a
// second call on the same report would list them twice.
void AutopilotReport::ReadGame() {
    SimulatedSeconds = Time::GameTime();
    Frames = Time::FrameCount();
    // Without a player car the distance, speeds, score, coins and pickups all stay as they were, 0
    // in a fresh report. The score counter and the collector are tested separately, as the car may
    // give null for either.
    if (TubeCarController* car = TubeCarController::Player->Get()) {
        Distance = car->GetTransform().Position().z;
        Speed = car->Speed();
        SpeedThreshold = car->CurrentSpeedThreshold();
        if (const ScoreCounter* counter = car->ScoreCounter()) {
            Score = counter->Score();
            Meters = counter->Meters();
        }
        if (const CarBonusController* collector = car->BonusController()) {
            Coins = collector->CoinsCollected();
            // Each listed type gets an entry even when its count is 0, so a reader of the JSON
            // finds the same keys on every run that had a collector. A new pickup type has to be
            // added to this list to be reported.
            for (BonusType type : {BonusType::Magnet, BonusType::Nitro, BonusType::ScoreX2, BonusType::Shield,
                                   BonusType::CoinsX2, BonusType::Chest})
                PowerUps[ToString(type)] = collector->Collected(type);
        }
    }
    if (const SaveMeUI* offer = SaveMeUI::Instance->Get()) {
        ContinuesKeys = offer->UsesCount();
        // The offer keeps a flag for the free continue and not a count, so this is 0 or 1.
        ContinuesFree = offer->AdvFlag() ? 1 : 0;
    }
    TubesCounter = TubeLevelGenerator::TubesCounter;
    // These totals belong to the class and run on from boot. In a session of several runs, one
    // run's share is the difference between two reports.
    const PoolsManager::Tally& placed = PoolsManager::Placed;
    ObstaclesPlaced = placed.ObstaclesPlaced;
    BonusesPlaced = placed.BonusesPlaced;
    PoolMisses = placed.Misses;
    SignedIn = GameBackend::Instance->IsSignedIn();
    BackendPlayerId = AuthController::BackendPlayerId;
    Uploads = ProfileManager::Uploads;
    UploadsFailed = ProfileManager::UploadsFailed;
    // With no profile loaded the mission level stays 0 and the list stays empty. A null pack also
    // leaves the list empty, but the level is still reported.
    if (ProfileManager::Data()) {
        MissionLevel = ProfileManager::GetCompletedQuestsPack();
        if (const QuestsLevel* pack = ProfileManager::GetActiveQuests())
            for (const QuestData& quest : pack->quests)
                Missions.push_back({ToString(quest.type), quest.counter, quest.targetNumber});
    }
}

// Builds an ordered object, so the keys are printed in the order they are assigned here; moving a
// line moves its key in the output.
std::string AutopilotReport::ToJson() const {
    nlohmann::ordered_json j;
    j["ok"] = Ok;
    if (!Ok)
        j["error"] = Error;
    j["seed"] = Seed;
    j["simulatedSeconds"] = rounded(SimulatedSeconds, 1e-3);
    j["drivingSeconds"] = rounded(DrivingSeconds, 1e-3);
    j["distance"] = rounded(Distance, 1e-2);
    j["speed"] = rounded(Speed, 1e-3);
    j["speedThreshold"] = rounded(SpeedThreshold, 1e-3);
    j["segmentsRecycled"] = SegmentsRecycled;
    j["tubesCounter"] = TubesCounter;
    j["frames"] = Frames;
    j["score"] = Score;
    j["meters"] = Meters;
    j["coins"] = Coins;
    j["crashed"] = Crashed;
    // The key is present either way: null says there was no crash, which keeps a crash at 0
    // seconds distinct from none.
    if (Crashed)
        j["crashTime"] = rounded(CrashTime, 1e-3);
    else
        j["crashTime"] = nullptr;
    j["powerUps"] = PowerUps;
    j["run"] = Run;
    if (Ending.empty())
        j["ending"] = nullptr;
    else
        j["ending"] = Ending;
    // A braced list whose elements are all pairs starting with a string becomes an object: 2 and 1
    // give {"keys":2,"free":1}.
    j["continues"] = {{"keys", ContinuesKeys}, {"free", ContinuesFree}};
    j["keysSpent"] = KeysSpent;
    j["coinsCredited"] = CoinsCredited;
    j["advertsShown"] = AdvertsShown;
    j["bots"] = Bots;
    j["botCrashes"] = BotCrashes;
    j["saveErrors"] = SaveErrors;
    j["obstaclesPlaced"] = ObstaclesPlaced;
    j["bonusesPlaced"] = BonusesPlaced;
    j["poolMisses"] = PoolMisses;
    j["signedIn"] = SignedIn;
    j["backendPlayerId"] = BackendPlayerId;
    j["uploads"] = Uploads;
    j["uploadsFailed"] = UploadsFailed;
    j["bootSeconds"] = rounded(BootSeconds, 1e-3);
    // These keys appear only in runs with Spend, so their absence means spending was off, while an
    // empty purchases array means nothing was bought.
    if (Spend) {
        nlohmann::ordered_json bought = nlohmann::ordered_json::array();
        for (const Purchase& p : Purchases) {
            nlohmann::ordered_json item;
            item["item"] = p.Item;
            // The item's kind decides which keys follow: a car has an id, a booster a name, and
            // anything else a name with a level. The price is common to all of them.
            if (p.Item == "car") {
                item["id"] = p.CarId;
            } else if (p.Item == "booster") {
                item["name"] = p.Upgrade;
            } else {
                item["name"] = p.Upgrade;
                item["level"] = p.Level;
            }
            item["price"] = {{"count", p.Cost.Count}, {"type", ToString(p.Cost.Type)}};
            bought.push_back(std::move(item));
        }
        j["boostersUsed"] = BoostersUsed;
        j["chestsOpened"] = ChestsOpened;
        j["purchases"] = std::move(bought);
        j["money"] = {{"coins", MoneyHeld.Coins},
                      {"keys", MoneyHeld.Keys},
                      {"chests", MoneyHeld.Chests},
                      {"details", MoneyHeld.Details}};
    }
    j["missionsCompleted"] = MissionsCompleted;
    j["missionLevel"] = MissionLevel;
    // Made an array explicitly, since a default value would print as null, not [], when there are
    // no missions.
    nlohmann::ordered_json missions = nlohmann::ordered_json::array();
    for (const MissionProgress& mission : Missions)
        missions.push_back(
            {{"type", mission.Type}, {"counter", mission.Counter}, {"targetNumber", mission.TargetNumber}});
    j["missions"] = std::move(missions);
    // The error text may quote a broken file's bytes (an invalid UTF-8 byte in a resource): they are
    // written as replacement characters.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Ok is tested first, so the locked folder only counts for a run that is not Ok.
int AutopilotReport::ExitStatus() const {
    return Ok ? 0 : DataFolderLocked ? 2 : 1;
}

} // namespace wr
