#include "app/Autopilot.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/SceneQuery.h"
#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "game/car/InputController.h"
#include "game/car/TubeCarController.h"
#include "game/flow/GameManager.h"
#include "game/flow/MenuUI.h"
#include "game/track/TubeLevelGenerator.h"

namespace wr {

// Counts the physics steps in which the player's car drives.
class Autopilot::DriveClock : public Component {
public:
    int64_t Steps = 0;
    void FixedUpdate() override {
        TubeCarController* car = TubeCarController::Player->Get();
        if (car && !car->modelOnly)
            ++Steps;
    }
};

namespace {

constexpr int BootFrameLimit = 600;
constexpr double StartSecondsLimit = 30;

double rounded(double value, double unit) {
    return std::round(value / unit) * unit;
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
    return j.dump();
}

Autopilot::Autopilot(const AutopilotOptions& opts) : options(opts) {
    WorldOptions worldOptions;
    worldOptions.Seed = options.Seed;
    if (!options.DataDir.empty()) {
        worldOptions.Settings = SettingsStore::Open(options.DataDir);
        if (!worldOptions.Settings)
            error = "cannot open the settings store in " + options.DataDir;
    }
    world = std::make_unique<World>(std::move(worldOptions));
    RegisterContent();
}

Autopilot::~Autopilot() = default;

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
    world->Scenes().LoadScene(content::InitializationSceneName);
    for (int i = 0; i < BootFrameLimit; ++i) {
        world->Tick(FrameSeconds);
        if (world->Scenes().ActiveScene() == content::GameSceneName && FindObjectOfType<MenuUI>() && Car()) {
            // One more frame: every component of the game scene has started.
            world->Tick(FrameSeconds);
            if (TubeLevelGenerator* ring = FindObjectOfType<TubeLevelGenerator>())
                ringSize = static_cast<int>(ring->tubes.size());
            clock = GameObject::Create("DriveClock").AddComponent<DriveClock>().Self<DriveClock>();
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
    menu->onClick_play();
    const double limit = Time::GameTime() + StartSecondsLimit;
    while (Time::GameTime() < limit) {
        world->Tick(FrameSeconds);
        if (TubeCarController* car = Car(); car && !car->modelOnly)
            return true;
    }
    error = "the car was not released";
    return false;
}

void Autopilot::setBurst(Burst next) {
    if (burst == Burst::Left)
        InputController::onReleaseLeft();
    if (burst == Burst::Right)
        InputController::onReleaseRight();
    burst = next;
    if (burst == Burst::Left)
        InputController::onPressLeft();
    if (burst == Burst::Right)
        InputController::onPressRight();
}

void Autopilot::Steer(double seconds) {
    burstLeft -= seconds;
    if (burstLeft > 0)
        return;
    if (burst == Burst::Straight) {
        setBurst(Random::Range(0, 2) == 0 ? Burst::Left : Burst::Right);
        burstLeft = Random::Range(0.2f, 1.2f);
    } else {
        setBurst(Burst::Straight);
        burstLeft = Random::Range(0.3f, 1.5f);
    }
}

void Autopilot::Frame() {
    Steer(FrameSeconds);
    world->Tick(FrameSeconds);
}

void Autopilot::Drive(double seconds) {
    const int64_t target =
        DrivenSteps() + static_cast<int64_t>(std::llround(seconds / Time::FixedDeltaTime()));
    while (DrivenSteps() < target && Car())
        Frame();
}

AutopilotReport Autopilot::Report() const {
    AutopilotReport report;
    report.Ok = error.empty();
    report.Error = error;
    report.Seed = options.Seed;
    report.SimulatedSeconds = Time::GameTime();
    report.DrivingSeconds = static_cast<double>(DrivenSteps()) * Time::FixedDeltaTime();
    if (TubeCarController* car = Car()) {
        report.Distance = car->GetTransform().Position().z;
        report.Speed = car->Speed();
        report.SpeedThreshold = car->CurrentSpeedThreshold();
    }
    report.TubesCounter = TubeLevelGenerator::TubesCounter;
    report.SegmentsRecycled = report.TubesCounter - ringSize;
    report.Frames = Time::FrameCount();
    return report;
}

AutopilotReport RunAutopilot(const AutopilotOptions& options) {
    Autopilot pilot(options);
    if (pilot.Boot() && pilot.Start())
        pilot.Drive(options.Seconds);
    return pilot.Report();
}

} // namespace wr
