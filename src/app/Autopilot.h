#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "engine/World.h"

namespace wr {

class TubeCarController;

struct AutopilotOptions {
    // Seconds to drive once the car is released (physics time of the live car).
    double Seconds = 60;
    // Seed of the world's random numbers.
    uint64_t Seed = 1;
    // Folder of the settings store; empty uses a temporary store.
    std::string DataDir;
};

// What a headless run did.
struct AutopilotReport {
    bool Ok = false;
    std::string Error;
    // Game time since boot: boot, the run's start sequence and the driving.
    double SimulatedSeconds = 0;
    // Physics time the released car drove.
    double DrivingSeconds = 0;
    // The car's z: metres along the tube.
    float Distance = 0;
    float Speed = 0;
    float SpeedThreshold = 0;
    int SegmentsRecycled = 0;
    int TubesCounter = 0;
    int64_t Frames = 0;
    uint64_t Seed = 0;

    // One line of JSON with the fields above (Error only when not Ok).
    std::string ToJson() const;
};

// Plays the game without a window: boots the world and the game scene, presses play, and steers in
// random bursts left and right, in frames of 1/60 s of real time.
class Autopilot {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    explicit Autopilot(const AutopilotOptions& options);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Loads the initialization scene and runs frames until the game scene's menu is up.
    bool Boot();
    // Presses play and runs frames until the player's car is released onto the track.
    bool Start();
    // Drives for `seconds` of the car's physics time (whole physics steps), steering as it goes.
    void Drive(double seconds);
    // One frame: the steering bursts, then the world's frame with its physics steps.
    void Frame();
    // Advances the steering bursts by `seconds` (Frame calls it).
    void Steer(double seconds);

    World& GetWorld() { return *world; }
    TubeCarController* Car() const;
    // Physics steps the released car has driven.
    int64_t DrivenSteps() const;
    AutopilotReport Report() const;
    const std::string& Error() const { return error; }

private:
    enum class Burst { Straight, Left, Right };
    class DriveClock;
    void setBurst(Burst next);

    AutopilotOptions options;
    std::unique_ptr<World> world;
    Burst burst = Burst::Straight;
    double burstLeft = 0;
    int ringSize = 0;
    Ref<DriveClock> clock;
    std::string error;
};

// Boots, starts and drives a whole run.
AutopilotReport RunAutopilot(const AutopilotOptions& options);

} // namespace wr
