#include "app/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include <glm/gtc/constants.hpp>

#include <nlohmann/json.hpp>

#include "app/Boot.h"
#include "app/ControlPress.h"
#include "app/Online.h"
#include "app/PlannerPilot.h"
#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/SingleUseManager.h"
#include "game/car/TubeCarController.h"
#include "game/flow/FinishUI.h"
#include "game/flow/GameManager.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AdvController.h"
#include "game/online/AdvertCard.h"
#include "game/online/AuthController.h"
#include "game/online/WaitForAdv.h"
#include "game/profile/ConfigError.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"
#include "game/track/ObstacleController.h"
#include "game/track/PoolsManager.h"
#include "game/track/TubeLevelGenerator.h"
#include "game/track/TubesData.h"
#include "game/ui/GarageUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/PanelUI.h"
#include "game/ui/ProfileInfo.h"
#include "platform/BackendClient.h"
#include "platform/GameBackend.h"

namespace wr {

// Counts the physics steps in which the player's car drives.
class Autopilot::DriveClock : public Component {
public:
    int64_t Steps = 0;
    void FixedUpdate() override {
        TubeCarController* car = TubeCarController::Player->Get();
        if (car && !car->modelOnly && !car->Dead)
            ++Steps;
    }
};

namespace {

// Frames the boot may take: the sign-in and profile budget of 5 s and the scenes' waits, at 60 a second.
constexpr int BootFrameLimit = 900;
constexpr double StartSecondsLimit = 30;
// Game seconds a crashed car may wait for the run to go on or end (the offer takes 2.5 s, an owed
// advert at most 5 s more).
constexpr double CrashedSecondsLimit = 30;
// Game seconds given to the doubling advert's outcome (the advert wait gives up after 5 s) and to the
// count-up.
constexpr double AdvertSecondsLimit = 5.5;
constexpr double CountUpSecondsLimit = 10;
// Game seconds the garage's chest popup is given to open the chests held.
constexpr double ChestsSecondsLimit = 600;

double rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

constexpr float TwoPi = glm::two_pi<float>();
constexpr float LaneStep = TwoPi / Autopilot::Lanes;
// Where the rays start: on the cars' circle around the axis, a little behind the car, so that an
// obstacle still alongside the car's body is seen as well. Free distances are counted from the car's
// front (1.9 ahead of its centre).
constexpr float CarRadius = 4.7f;
constexpr float RayStartBehind = 2.6f;
constexpr float CarFront = 1.9f;
// From the car's front touching a part to its back leaving it: the car's length and a part's depth.
constexpr float PassLength = 3.8f + 1.0f;
// The car's turning rate at full steering and the speed from which it is reached (2/3 of its top
// speed of 80), radians per second and units per second.
constexpr float TurnRate = 3.0f;
constexpr float FullTurnSpeed = 80.0f / 1.5f;
// Seconds the steering takes to build up, and the room kept in front of an obstacle, units.
constexpr float SteerLag = 0.25f;
constexpr float Margin = 3.0f;
// A lane farther round the tube must be clearer by this much per radian to be worth the turn.
constexpr float TurnCost = 4.0f;
// What a lane clear as far as the car looks is worth beyond its distance.
constexpr float ClearBonus = 100.0f;
// The target lane is kept unless another is better by this much (no dithering between equals).
constexpr float KeepTarget = 3.0f;

// An angle brought into (-pi, pi].
float wrapped(float angle) {
    angle = std::remainder(angle, TwoPi);
    return angle <= -glm::pi<float>() ? angle + TwoPi : angle;
}

int laneIndex(int lane) {
    return ((lane % Autopilot::Lanes) + Autopilot::Lanes) % Autopilot::Lanes;
}

} // namespace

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
    j["bootSeconds"] = rounded(BootSeconds, 1e-3);
    if (Spend) {
        nlohmann::ordered_json bought = nlohmann::ordered_json::array();
        for (const Purchase& p : Purchases) {
            nlohmann::ordered_json item;
            item["item"] = p.Item;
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
    nlohmann::ordered_json missions = nlohmann::ordered_json::array();
    for (const MissionProgress& mission : Missions)
        missions.push_back(
            {{"type", mission.Type}, {"counter", mission.Counter}, {"targetNumber", mission.TargetNumber}});
    j["missions"] = std::move(missions);
    return j.dump();
}

int AutopilotReport::ExitStatus() const {
    return Ok ? 0 : DataFolderLocked ? 2 : 1;
}

Autopilot::Autopilot(const AutopilotOptions& opts) : options(opts) {
    for (size_t lane = 0; lane < Lanes; ++lane) {
        const float angle = static_cast<float>(lane) * LaneStep;
        laneCircle[lane] = glm::vec2(std::sin(angle) * CarRadius, std::cos(angle) * CarRadius);
    }
    WorldOptions worldOptions;
    worldOptions.Seed = options.Seed;
    if (!options.DataDir.empty()) {
        SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Failed;
        worldOptions.Settings = SettingsStore::Open(options.DataDir, &status);
        dataFolderLocked = status == SettingsStore::OpenStatus::Locked;
        if (dataFolderLocked)
            error = "the data folder " + options.DataDir + " is in use by another game";
        else if (!worldOptions.Settings)
            error = "cannot open the settings store in " + options.DataDir;
    }
    world = std::make_unique<World>(std::move(worldOptions));
    try {
        RegisterContent();
    } catch (const ConfigError& e) {
        error = e.what();
    }
    if (error.empty())
        ConnectOnline(OnlineOptions{options.Backend, {}, options.BackendCa}, error);
}

Autopilot::~Autopilot() {
    // The backend client's thread ends with the world it answers.
    GameBackend::SetInstance(nullptr);
}

TubeCarController* Autopilot::Car() const {
    return TubeCarController::Player->Get();
}

int64_t Autopilot::DrivenSteps() const {
    DriveClock* counter = clock.Get();
    return counter ? counter->Steps : 0;
}

bool Autopilot::Boot() {
    if (!error.empty())
        return false;
    // Broken configuration stops the start (RegisterContent checked it and logged why).
    if (!content::StartupError().empty()) {
        error = content::StartupError();
        return false;
    }
    if (options.Pilot == PilotKind::Planner) {
        std::string why;
        std::optional<GameMeasure> measure = MeasureGame(why);
        if (!measure) {
            error = "the planner cannot measure the game: " + why;
            return false;
        }
        planner = std::make_unique<PlannerPilot>(std::move(*measure));
    }
    if (!options.Layouts.empty()) {
        TubesData::Instance().Tubes = options.Layouts;
        TubesData::InitializeTubesData();
    }
    world->Scenes().LoadScene(FirstScene());
    for (int i = 0; i < BootFrameLimit; ++i) {
        waitForBackend();
        world->Tick(FrameSeconds);
        if (GarageInteractive()) {
            bootSeconds = Time::GameTime();
            // One more frame: every component of the game scene has started.
            world->Tick(FrameSeconds);
            if (TubeLevelGenerator* ring = FindObjectOfType<TubeLevelGenerator>())
                ringSize = static_cast<int>(ring->tubes.size());
            clock = GameObject::Create("DriveClock").AddComponent<DriveClock>().Self<DriveClock>();
            if (const MenuUI* menu = FindObjectOfType<MenuUI>()) {
                Button* left = FindControl(menu->Object(), "SteerLeft");
                Button* right = FindControl(menu->Object(), "SteerRight");
                steerLeft = left ? left->Self<Button>() : Ref<Button>();
                steerRight = right ? right->Self<Button>() : Ref<Button>();
            }
            return true;
        }
    }
    error = "the game scene did not come up";
    return false;
}

bool Autopilot::Start() {
    MenuUI* menu = FindObjectOfType<MenuUI>();
    if (!menu) {
        error = "no main menu";
        return false;
    }
    missionsAtStart = QuestsManager::CompletedCount();
    advertsAtStart = AdvController::ShownCount();
    if (!pressPlay())
        return false;
    return awaitRelease();
}

void Autopilot::WaitFrame() {
    waitForBackend();
    world->Tick(FrameSeconds);
}

bool Autopilot::press(Button* control) {
    return PressControl(control, [this] { WaitFrame(); });
}

namespace {

bool advertPlaying() {
    const AdvertCard* card = FindObjectOfType<AdvertCard>();
    return card && card->IsPlaying();
}

// What keeps a control from being pressed, for an error: the open screen over it, if any.
std::string coveredBy() {
    const GameObject* modal = EventSystem::TopModal();
    if (!modal)
        return "";
    const Transform* panel = modal->GetTransform().Parent();
    return " (under " + (panel ? panel->Object().Name() : modal->Name()) + ")";
}

} // namespace

bool Autopilot::pressPlay() {
    // Chests held bring their popup up over the garage: they are opened first, as a player must.
    openChests();
    const GarageUI* garage = FindObjectOfType<GarageUI>();
    if (!press(garage ? garage->playButton.Get() : nullptr)) {
        error = "the garage's play control cannot be pressed" + coveredBy();
        return false;
    }
    return true;
}

bool Autopilot::pressOn(const Component* screen, std::string_view control) {
    if (!screen || !press(FindControl(screen->Object(), control))) {
        error = "the " + std::string(control) + " control cannot be pressed" + coveredBy();
        return false;
    }
    return true;
}

bool Autopilot::pause() {
    const PauseUI* pause = PauseUI::Instance->Get();
    if (!pause || !press(pause->pauseButton.Get())) {
        error = "the run cannot be paused" + coveredBy();
        return false;
    }
    return true;
}

bool Autopilot::awaitRelease() {
    const double limit = Time::GameTime() + StartSecondsLimit;
    while (Time::GameTime() < limit) {
        world->Tick(FrameSeconds);
        takeChests();
        if (TubeCarController* car = Car();
            car && !car->modelOnly && GameManager::GameState() == GameState::Playing) {
            beginRun();
            return true;
        }
    }
    error = "the car was not released";
    return false;
}

void Autopilot::takeChests() {
    // The chest popup comes up in the garage while chests are held, and a restart waits for it: open
    // each chest and take its reward, as a player does.
    OpenChestUI* popup = OpenChestUI::Instance->Get();
    if (!popup)
        return;
    if (!OpenChestUI::IsShowing()) {
        // A pending restart keeps the popup from coming back by itself: the header's chest button opens it.
        if (ProfileManager::GetChestsNumber() > 0 && GameManager::GameState() == GameState::Menu)
            if (const ProfileInfo* header = ProfileInfo::Instance->Get())
                if (Button* open = header->openChest.Get())
                    EventSystem::Tap(*open);
        return;
    }
    // One tap a frame: the controls come up with the popup's animation.
    if (Button* control = FindControl(popup->Object(), popup->Opened() ? "TakeButton" : "OpenChestButton"))
        EventSystem::Tap(*control);
}

void Autopilot::beginRun() {
    ++run;
    runStartStep = DrivenSteps();
    crashStep = -1;
    wasDead = false;
    offerAnswered = false;
    keysSpent = 0;
    moneyAtStart = ProfileManager::GetMoney(MoneyType::Soft);
    runLeft = false;
    botsAtStart = BotsManager::Made.Get();
    boostersUsed.clear();
    boostersOffered = false;
    chestsOpened = 0;
}

void Autopilot::leaveRun() {
    if (runLeft)
        return;
    runLeft = true;
    advertsAtStart = AdvController::ShownCount();
}

bool Autopilot::useBoosters() {
    std::vector<Ref<Button>> offered;
    for (const auto& object : world->Objects())
        if (object->ActiveInHierarchy() && object->GetComponent<SingleUseManager>())
            if (Button* button = object->GetComponent<Button>())
                offered.push_back(button->Self<Button>());
    bool done = true;
    for (const Ref<Button>& ref : offered) {
        const std::string item = ref.Get()->GetComponent<SingleUseManager>()->SingleUseName;
        // A button leaves once its item is used up or its uses in a run are taken.
        for (Button* button = ref.Get(); button && button->IsInteractable(); button = ref.Get()) {
            const int held = ProfileManager::GetSingleUse(item);
            if (!EventSystem::Tap(*button)) {
                // Not tappable yet: the panel is still fading in.
                done = false;
                break;
            }
            if (ProfileManager::GetSingleUse(item) == held)
                break;
            ++boostersUsed[item];
        }
    }
    return done;
}

bool Autopilot::GoToGarage() {
    leaveRun();
    setSteering(Steering::Straight);
    if (Finished()) {
        if (!pressOn(FinishUI::Instance->Get(), "GarageButton"))
            return false;
    } else if (GameManager::GameState() == GameState::Playing) {
        if (!pause() || !pressOn(PauseUI::Instance->Get(), "GarageButton"))
            return false;
    }
    // The garage car stands on the carousel again; an interstitial advert may show on the way, and its
    // card covers the garage until it ends, as a player watches it.
    const double limit = Time::GameTime() + StartSecondsLimit;
    while (Time::GameTime() < limit) {
        world->Tick(FrameSeconds);
        if (GameManager::GameState() == GameState::Menu && Car() && Car()->modelOnly &&
            !WaitForAdv::IsShowing() && !advertPlaying())
            break;
    }
    if (GameManager::GameState() != GameState::Menu) {
        error = "the garage did not come up";
        return false;
    }
    // The chests held are opened in the garage's popup, one step a frame, before the shopping.
    const int held = ProfileManager::GetChestsNumber();
    openChests();
    chestsOpened = held - ProfileManager::GetChestsNumber();
    return true;
}

void Autopilot::openChests() {
    const double chestsBy = Time::GameTime() + ChestsSecondsLimit;
    while (OpenChestUI::CanOpenChests() &&
           (ProfileManager::GetChestsNumber() > 0 || OpenChestUI::IsShowing()) &&
           Time::GameTime() < chestsBy) {
        world->Tick(FrameSeconds);
        takeChests();
    }
}

bool Autopilot::PlayAgain() {
    leaveRun();
    missionsAtStart = QuestsManager::CompletedCount();
    setSteering(Steering::Straight);
    if (GameManager::GameState() == GameState::Menu) {
        if (!pressPlay())
            return false;
    } else if (Finished()) {
        if (!pressOn(FinishUI::Instance->Get(), "PlayButton"))
            return false;
    } else if (!pause() || !pressOn(PauseUI::Instance->Get(), "RestartButton")) {
        return false;
    }
    return awaitRelease();
}

void Autopilot::waitForBackend() {
    // Frames run faster than real time here: a start-up that waits for sign-in in game time would give up
    // on a backend that is only slower than the simulation. Its answers are awaited in real time instead.
    const auto* client = dynamic_cast<const BackendClient*>(&GameBackend::Instance());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client && client->Pending() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Autopilot::SettleUploads() {
    // A run that is still driving (its time ran out) is not held up: its report counts its own steps.
    if (!Finished())
        return;
    constexpr double limit = 5.0;
    for (double waited = 0; waited < limit && ProfileManager::UploadPending(); waited += FrameSeconds)
        world->Tick(FrameSeconds);
    // The answer of the last request comes on the next frame.
    waitForBackend();
    world->Tick(FrameSeconds);
}

void Autopilot::SettleFinish() {
    FinishUI* screen = FinishUI::Instance->Get();
    if (!Finished() || !screen)
        return;
    if (options.DoubleReward) {
        // The advert may still be loading after the one the run owed: a player waits for it too.
        const double readyBy = Time::GameTime() + AdvertSecondsLimit;
        while (!AdvController::IsReady() && Time::GameTime() < readyBy)
            world->Tick(FrameSeconds);
        bool watched = false;
        EventToken shown = AdvController::onShown.Subscribe([&watched] { watched = true; });
        press(screen->doubleRewardButton.Get());
        const double limit = Time::GameTime() + AdvertSecondsLimit;
        while (!watched && Time::GameTime() < limit)
            world->Tick(FrameSeconds);
    }
    const double limit = Time::GameTime() + CountUpSecondsLimit;
    while (screen->IsCounting() && Time::GameTime() < limit)
        world->Tick(FrameSeconds);
}

void Autopilot::answerOffer() {
    SaveMeUI* offer = SaveMeUI::Instance->Get();
    if (!offer || !SaveMeUI::IsShowing()) {
        offerAnswered = false;
        return;
    }
    if (offerAnswered)
        return;
    const GameObject* free = offer->saveAdvContainer.Get();
    const bool freeOffered = free && free->ActiveSelf();
    const bool affordable = ProfileManager::GetKeysNumber() >= offer->KeyPrice();
    const ContinueChoice choice = options.Continue;
    // The offer's controls come up with its panel: a tap that does not land yet is tried next frame.
    if (freeOffered && (choice == ContinueChoice::Free || choice == ContinueChoice::Any)) {
        Button* control = FindControl(offer->Object(), "SaveAdvButton");
        offerAnswered = control && EventSystem::Tap(*control);
    } else if (affordable && (choice == ContinueChoice::Keys || choice == ContinueChoice::Any)) {
        const int before = ProfileManager::GetKeysNumber();
        Button* control = FindControl(offer->Object(), "SaveButton");
        offerAnswered = control && EventSystem::Tap(*control);
        keysSpent += before - ProfileManager::GetKeysNumber();
    } else {
        offerAnswered = true;
    }
}

void Autopilot::setSteering(Steering next) {
    // The steering controls are held through their keys, as a player holds the arrows; a key that no
    // control took (a screen over the run) is pressed again on the next call.
    const Button* held = steering == Steering::Left    ? steerLeft.Get()
                         : steering == Steering::Right ? steerRight.Get()
                                                       : nullptr;
    if (next == steering && (next == Steering::Straight || (held && held->IsHeld())))
        return;
    if (steering == Steering::Left)
        EventSystem::KeyUp("Left");
    if (steering == Steering::Right)
        EventSystem::KeyUp("Right");
    steering = next;
    if (steering == Steering::Left)
        EventSystem::KeyDown("Left");
    if (steering == Steering::Right)
        EventSystem::KeyDown("Right");
}

bool Autopilot::Finished() const {
    return GameManager::GameState() == GameState::Finish;
}

void Autopilot::lookAhead(const glm::vec3& carPosition, float speed, float range) {
    const uint32_t obstacles = Layers::GetMask({"Obstacles"});
    for (size_t lane = 0; lane < Lanes; ++lane)
        rayOrigins[lane] = glm::vec3(laneCircle[lane], carPosition.z - RayStartBehind);
    Physics::RaycastParallel(rayOrigins, {0.0f, 0.0f, 1.0f}, range + RayStartBehind + CarFront, rayHits,
                             obstacles);
    // Neighbouring lanes mostly meet the same part: its obstacle is looked up once.
    const Collider* lastPart = nullptr;
    const ObstacleController* lastObstacle = nullptr;
    for (size_t lane = 0; lane < Lanes; ++lane) {
        const RaycastHit& hit = rayHits[lane];
        rayFree[lane] = range;
        rayTurnRate[lane] = 0;
        if (hit.Collider) {
            rayFree[lane] = hit.Distance - RayStartBehind - CarFront;
            if (hit.Collider != lastPart) {
                lastPart = hit.Collider;
                lastObstacle = hit.Collider->GetComponentInParent<ObstacleController>();
            }
            // A turning obstacle turns about +z, which takes its parts toward smaller car angles.
            if (lastObstacle)
                rayTurnRate[lane] = -glm::radians(lastObstacle->zRotationSpeed);
        }
    }
    // Each part seen moves on, while the car reaches it and passes it, by its obstacle's turn.
    predictedFree.fill(range);
    for (int lane = 0; lane < Lanes; ++lane) {
        const float free = rayFree[static_cast<size_t>(lane)];
        if (free >= range)
            continue;
        const float arrive = std::max(free, 0.0f) / speed;
        const float leave = (std::max(free, 0.0f) + PassLength) / speed;
        const float turnA = rayTurnRate[static_cast<size_t>(lane)] * arrive / LaneStep;
        const float turnB = rayTurnRate[static_cast<size_t>(lane)] * leave / LaneStep;
        const int from = lane + static_cast<int>(std::floor(std::min(turnA, turnB)));
        const int to = lane + static_cast<int>(std::ceil(std::max(turnA, turnB)));
        for (int reached = from; reached <= std::min(to, from + Lanes - 1); ++reached) {
            float& slot = predictedFree[static_cast<size_t>(laneIndex(reached))];
            slot = std::min(slot, free);
        }
    }
    // The car covers several lanes: a lane is as free as its neighbours over the car's width.
    for (int lane = 0; lane < Lanes; ++lane) {
        float free = range;
        for (int side = -LaneReach; side <= LaneReach; ++side)
            free = std::min(free, predictedFree[static_cast<size_t>(laneIndex(lane + side))]);
        laneFree[static_cast<size_t>(lane)] = free;
    }
}

int Autopilot::chooseLane(float carAngle, float speed, float range) const {
    const float turnRate = TurnRate * std::clamp(speed / FullTurnSpeed, 0.1f, 1.0f);
    const int current = laneIndex(static_cast<int>(std::lround(carAngle / LaneStep)));
    // A lane clear as far as the car looks beats any lane with something in it.
    auto value = [&](int lane) {
        const float turn = std::abs(wrapped(static_cast<float>(lane) * LaneStep - carAngle));
        const float free = laneFree[static_cast<size_t>(lane)];
        return (free >= range ? range + ClearBonus : free) - TurnCost * turn;
    };
    int best = current;
    float bestValue = value(current);
    float targetValue = -1e9f;
    // Walk round the tube both ways; a lane counts only when every lane on the way is passed in time.
    for (int direction : {-1, 1}) {
        for (int step = 1; step <= Lanes / 2; ++step) {
            const int lane = laneIndex(current + direction * step);
            const float turn = std::abs(wrapped(static_cast<float>(lane) * LaneStep - carAngle));
            const float reachedAfter = speed * (turn / turnRate + SteerLag) + Margin;
            if (laneFree[static_cast<size_t>(lane)] <= reachedAfter)
                break;
            const float v = value(lane);
            if (lane == targetLane)
                targetValue = v;
            if (v > bestValue) {
                best = lane;
                bestValue = v;
            }
        }
    }
    if (targetLane == current)
        targetValue = value(current);
    return targetValue > -1e9f && targetValue + KeepTarget >= bestValue ? targetLane : best;
}

void Autopilot::Steer(double /*seconds*/) {
    TubeCarController* car = Car();
    if (!car || car->modelOnly || car->Dead) {
        setSteering(Steering::Straight);
        return;
    }
    if (options.Protected && !car->IsShield())
        car->ActivateSingleUseShield();
    if (planner) {
        const int input = planner->Steer(*car);
        // A positive steering value is the right control.
        setSteering(input > 0 ? Steering::Right : input < 0 ? Steering::Left : Steering::Straight);
        return;
    }

    const glm::vec3 position = car->GetTransform().Position();
    // The car's angle around the axis: 0 at the top, growing toward +x (as the car measures it).
    const float angle = std::atan2(position.x, position.y);
    const float speed = std::max(car->Speed(), 1.0f);
    const float range = std::clamp(speed * 1.8f + 10.0f, 30.0f, 150.0f);
    lookAhead(position, speed, range);
    targetLane = chooseLane(angle, speed, range);

    const float offset = wrapped(static_cast<float>(targetLane) * LaneStep - angle);
    if (std::abs(offset) < LaneStep * 0.3f)
        setSteering(Steering::Straight);
    else
        // A positive steering value turns the angle down.
        setSteering(offset < 0 ? Steering::Right : Steering::Left);
}

void Autopilot::Frame() {
    answerOffer();
    // The boosters are offered once the run's panel shows, a moment after the release; each is tapped as
    // soon as it takes taps.
    if (options.Spend && !boostersOffered)
        if (const MenuUI* menu = FindObjectOfType<MenuUI>();
            menu && menu->inGamePanel.Get() && menu->inGamePanel.Get()->IsShowing() &&
            GroupInteractable(menu->inGamePanel.Get()->Object())) {
            boostersOffered = useBoosters();
        }
    Steer(FrameSeconds);
    world->Tick(FrameSeconds);
    const TubeCarController* car = Car();
    const bool dead = car && car->Dead;
    if (dead && !wasDead)
        crashStep = DrivenSteps() - runStartStep;
    wasDead = dead;
}

void Autopilot::Drive(double seconds) {
    const int64_t target =
        DrivenSteps() + static_cast<int64_t>(std::llround(seconds / Time::FixedDeltaTime()));
    double crashedSince = -1;
    while (DrivenSteps() < target && Car() && !Finished()) {
        Frame();
        if (!wasDead) {
            crashedSince = -1;
        } else if (crashedSince < 0) {
            crashedSince = Time::GameTime();
        } else if (Time::GameTime() - crashedSince > CrashedSecondsLimit) {
            error = "the run neither went on nor ended after a crash";
            return;
        }
    }
}

AutopilotReport Autopilot::Report() const {
    AutopilotReport report;
    if (const SettingsStore* store = world->Settings())
        report.SaveErrors = static_cast<int>(store->WriteErrors());
    report.Ok = error.empty() && report.SaveErrors == 0;
    report.Error = !error.empty() || report.Ok
                       ? error
                       : std::to_string(report.SaveErrors) +
                             " writes to the settings store failed: the run's progress is not saved";
    report.DataFolderLocked = dataFolderLocked;
    report.Seed = options.Seed;
    report.SimulatedSeconds = Time::GameTime();
    report.DrivingSeconds = static_cast<double>(DrivenSteps() - runStartStep) * Time::FixedDeltaTime();
    if (TubeCarController* car = Car()) {
        report.Distance = car->GetTransform().Position().z;
        report.Speed = car->Speed();
        report.SpeedThreshold = car->CurrentSpeedThreshold();
        if (const ScoreCounter* counter = car->ScoreCounter()) {
            report.Score = counter->Score();
            report.Meters = counter->Meters();
        }
        if (const CarBonusController* collector = car->BonusController()) {
            report.Coins = collector->CoinsCollected();
            for (BonusType type : {BonusType::Magnet, BonusType::Nitro, BonusType::ScoreX2, BonusType::Shield,
                                   BonusType::CoinsX2, BonusType::Chest})
                report.PowerUps[ToString(type)] = collector->Collected(type);
        }
    }
    report.Crashed = crashStep >= 0;
    report.CrashTime = static_cast<double>(std::max<int64_t>(crashStep, 0)) * Time::FixedDeltaTime();
    report.Run = std::max(run, 1);
    if (run > 0)
        report.Ending = Finished() ? "finish" : "time";
    if (const SaveMeUI* offer = SaveMeUI::Instance->Get()) {
        report.ContinuesKeys = offer->UsesCount();
        report.ContinuesFree = offer->AdvFlag() ? 1 : 0;
    }
    report.KeysSpent = keysSpent;
    report.Spend = options.Spend;
    report.BoostersUsed = boostersUsed;
    if (options.Spend)
        report.MoneyHeld = Money::Held();
    if (run > 0) {
        const BotsManager::Tally& bots = BotsManager::Made;
        report.Bots = static_cast<int>(bots.Created - botsAtStart.Created);
        report.BotCrashes = static_cast<int>(bots.ObstacleHits - botsAtStart.ObstacleHits);
        report.CoinsCredited = ProfileManager::GetMoney(MoneyType::Soft) - moneyAtStart;
        report.AdvertsShown = AdvController::ShownCount() - advertsAtStart;
    }
    report.TubesCounter = TubeLevelGenerator::TubesCounter;
    report.SegmentsRecycled = report.TubesCounter - ringSize;
    report.Frames = Time::FrameCount();
    const PoolsManager::Tally& placed = PoolsManager::Placed;
    report.ObstaclesPlaced = placed.ObstaclesPlaced;
    report.BonusesPlaced = placed.BonusesPlaced;
    report.PoolMisses = placed.Misses;
    report.SignedIn = GameBackend::Instance().IsSignedIn();
    report.BackendPlayerId = AuthController::BackendPlayerId;
    report.Uploads = ProfileManager::Uploads;
    report.BootSeconds = bootSeconds;
    if (run > 0)
        report.MissionsCompleted = QuestsManager::CompletedCount() - missionsAtStart;
    if (ProfileManager::Data()) {
        report.MissionLevel = ProfileManager::GetCompletedQuestsPack();
        if (const QuestsLevel* pack = ProfileManager::GetActiveQuests())
            for (const QuestData& quest : pack->quests)
                report.Missions.push_back({ToString(quest.type), quest.counter, quest.targetNumber});
    }
    return report;
}

std::vector<AutopilotReport> RunAutopilot(const AutopilotOptions& options) {
    Autopilot pilot(options);
    std::vector<AutopilotReport> reports;
    if (!pilot.Boot() || !pilot.Start()) {
        reports.push_back(pilot.Report());
        return reports;
    }
    for (int run = 1;; ++run) {
        pilot.Drive(options.Seconds);
        pilot.SettleFinish();
        pilot.SettleUploads();
        reports.push_back(pilot.Report());
        if (options.Spend && reports.back().Ok) {
            // The run's report stands; the shopping after it is added (a garage that did not come up
            // makes it a failure report).
            AutopilotReport& report = reports.back();
            if (pilot.GoToGarage()) {
                report.ChestsOpened = pilot.ChestsOpened();
                report.Purchases = Shopper([&pilot] { pilot.WaitFrame(); }).Shop();
            } else
                report = pilot.Report();
            report.MoneyHeld = Money::Held();
        }
        if (run >= options.Runs || !reports.back().Ok)
            break;
        if (!pilot.PlayAgain()) {
            reports.push_back(pilot.Report());
            break;
        }
    }
    return reports;
}

} // namespace wr
