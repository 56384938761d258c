#pragma once

namespace wr {

class TubeCarController;

// How the autopilot steers the player's car (LookAheadPilot, PlannerPilot): before every frame, the
// steering from the car and the world as they stand.
class Pilot {
public:
    virtual ~Pilot() = default;

    // The steering value for the coming physics steps: -1, 0 or +1; a positive value is the right control,
    // which turns the car's angle down.
    virtual int Steer(const TubeCarController& car) = 0;
};

} // namespace wr
