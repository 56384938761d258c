#pragma once

#include "game/car/TubeCarController.h"

namespace wr {

// Reaches into a car's motion state, for tests that start it from a given speed, angle or timer.
struct TubeCarControllerAccess {
    static float& speed(TubeCarController& c) { return c.speed; }
    static float& threshold(TubeCarController& c) { return c.currentSpeedThreshold; }
    static float& angle(TubeCarController& c) { return c.angle; }
    static float& steerInput(TubeCarController& c) { return c.steerInput; }
    static float& steerAcceleration(TubeCarController& c) { return c.steerAcceleration; }
    static float& nitroTimer(TubeCarController& c) { return c.nitroTimer; }
    static float& shieldTimer(TubeCarController& c) { return c.shieldTimer; }
    static TubeCarMode& mode(TubeCarController& c) { return c.mode; }
    static float& randomSteerInput(TubeCarController& c) { return c.randomSteerInput; }
    static void botLogic(TubeCarController& c) { c.botLogic(); }
};

} // namespace wr
