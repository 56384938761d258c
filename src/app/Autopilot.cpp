#include "app/Autopilot.h"

#include <functional>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "app/AutopilotTuning.h"
#include "app/Boot.h"
#include "app/ControlPress.h"
#include "app/LookAheadPilot.h"
#include "app/Online.h"
#include "app/PlannerPilot.h"
#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/SingleUseManager.h"
#include "game/car/TubeCarController.h"
#include "game/flow/FinishUI.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AdvController.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ConfigError.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/RequiredAsset.h"
#include "game/state/GameManager.h"
#include "game/track/TubeLevelGenerator.h"
#include "game/track/TubesData.h"
#include "game/ui/AdvertCard.h"
#include "game/ui/GarageUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/WaitForAdv.h"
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

} // namespace

Autopilot::Autopilot(const AutopilotOptions& opts) : options(opts) {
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
    GameBackend::Instance = nullptr;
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
    if (!makePilot())
        return false;
    if (!options.Layouts.empty()) {
        TubesData::Instance->Tubes = options.Layouts;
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
            if (TubeLevelGenerator* ring = TubeLevelGenerator::Instance->Get())
                ringSize = static_cast<int>(ring->tubes.size());
            clock = GameObject::Create("DriveClock").AddComponent<DriveClock>().Self<DriveClock>();
            if (const MenuUI* menu = MenuUI::Instance->Get()) {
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

bool Autopilot::makePilot() {
    std::shared_ptr<const AutopilotTuning> tuning;
    try {
        tuning = RequireAsset<AutopilotTuning>(AutopilotTuning::Path);
    } catch (const ConfigError& e) {
        error = e.what();
        return false;
    }
    if (options.Pilot == PilotKind::LookAhead) {
        pilot = std::make_unique<LookAheadPilot>(tuning->LookAhead);
        return true;
    }
    std::string why;
    std::optional<GameMeasure> measure = MeasureGame(why);
    if (!measure) {
        error = "the planner cannot measure the game: " + why;
        return false;
    }
    pilot = std::make_unique<PlannerPilot>(std::move(*measure), tuning->Planner);
    return true;
}

bool Autopilot::Start() {
    MenuUI* menu = MenuUI::Instance->Get();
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
    const AdvertCard* card = AdvertCard::Instance->Get();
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
    const GarageUI* garage = GarageUI::Instance->Get();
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

bool Autopilot::declineOffer() {
    if (!SaveMeUI::IsShowing())
        return true;
    if (!pressOn(SaveMeUI::Instance->Get(), "SkipButton"))
        return false;
    const double limit = Time::GameTime() + CrashedSecondsLimit;
    while (!Finished() && Time::GameTime() < limit)
        world->Tick(FrameSeconds);
    if (!Finished()) {
        error = "the finish screen did not come up after the continue offer was turned down";
        return false;
    }
    return true;
}

bool Autopilot::pause() {
    const PauseUI* pause = PauseUI::Instance->Get();
    if (!pause || !press(pause->PauseButton.Get())) {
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
    if (!declineOffer())
        return false;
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
    if (!declineOffer())
        return false;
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
    const auto* client = dynamic_cast<const BackendClient*>(&*GameBackend::Instance);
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

void Autopilot::Steer(double /*seconds*/) {
    TubeCarController* car = Car();
    if (!car || car->modelOnly || car->Dead) {
        setSteering(Steering::Straight);
        return;
    }
    if (options.Protected && !car->IsShield())
        car->ActivateSingleUseShield();
    const int input = pilot ? pilot->Steer(*car) : 0;
    // A positive steering value is the right control.
    setSteering(input > 0 ? Steering::Right : input < 0 ? Steering::Left : Steering::Straight);
}

void Autopilot::Frame() {
    answerOffer();
    // The boosters are offered once the run's panel shows, a moment after the release; each is tapped as
    // soon as it takes taps.
    if (options.Spend && !boostersOffered)
        if (const MenuUI* menu = MenuUI::Instance->Get();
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
    report.ReadGame();
    if (const SettingsStore* store = world->Settings())
        report.SaveErrors = static_cast<int>(store->WriteErrors());
    report.Ok = error.empty() && report.SaveErrors == 0;
    report.Error = !error.empty() || report.Ok
                       ? error
                       : std::to_string(report.SaveErrors) +
                             " writes to the settings store failed: the run's progress is not saved";
    report.DataFolderLocked = dataFolderLocked;
    report.Seed = options.Seed;
    report.DrivingSeconds = static_cast<double>(DrivenSteps() - runStartStep) * Time::FixedDeltaTime();
    report.Crashed = crashStep >= 0;
    report.CrashTime = static_cast<double>(std::max<int64_t>(crashStep, 0)) * Time::FixedDeltaTime();
    report.Run = std::max(run, 1);
    if (run > 0)
        report.Ending = Finished() ? "finish" : "time";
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
        report.MissionsCompleted = QuestsManager::CompletedCount() - missionsAtStart;
    }
    report.SegmentsRecycled = report.TubesCounter - ringSize;
    report.BootSeconds = bootSeconds;
    return report;
}

void RunAutopilot(const AutopilotOptions& options,
                  const std::function<void(const AutopilotReport&)>& eachRun) {
    Autopilot pilot(options);
    if (!pilot.Boot() || !pilot.Start()) {
        eachRun(pilot.Report());
        return;
    }
    for (int run = 1;; ++run) {
        pilot.Drive(options.Seconds);
        pilot.SettleFinish();
        pilot.SettleUploads();
        AutopilotReport report = pilot.Report();
        if (options.Spend && report.Ok) {
            // The run's report stands; the shopping after it is added (a garage that did not come up
            // makes it a failure report).
            if (pilot.GoToGarage()) {
                report.ChestsOpened = pilot.ChestsOpened();
                report.Purchases = Shopper([&pilot] { pilot.WaitFrame(); }).Shop();
            } else
                report = pilot.Report();
            report.MoneyHeld = Money::Held();
        }
        eachRun(report);
        if (run >= options.Runs || !report.Ok)
            break;
        if (!pilot.PlayAgain()) {
            eachRun(pilot.Report());
            break;
        }
    }
}

std::vector<AutopilotReport> RunAutopilot(const AutopilotOptions& options) {
    std::vector<AutopilotReport> reports;
    RunAutopilot(options, [&reports](const AutopilotReport& report) { reports.push_back(report); });
    return reports;
}

} // namespace wr
