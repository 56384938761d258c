/*
 * Makes a lamp flicker through one endless routine that alternates a steady stretch with a table
 * of short durations. The light is fetched from its reference at each switch, so once it is gone
 * the switches are skipped while the timing runs on.
 */
#include "game/presentation/BrokenLighting.h"

#include <array>

#include "engine/Rendering.h"

namespace wr {

namespace {

// Seconds of each state of the stutter, starting with the light off.
constexpr std::array<double, 7> stutter{0.05, 0.05, 0.15, 0.05, 0.1, 0.05, 0.1};
constexpr double steadySeconds = 5;

} // namespace

void BrokenLighting::Start() {
    StartRoutine(blink());
}

Routine BrokenLighting::blink() {
    if (Light* light = GetComponent<Light>())
        l = light->Self<Light>();
    co_await WaitForSeconds(steadySeconds);
    for (;;) {
        bool on = false;
        for (const double seconds : stutter) {
            if (Light* light = l.Get())
                light->SetEnabled(on);
            co_await WaitForSeconds(seconds);
            on = !on;
        }
        // An odd number of states that starts with off also ends with off, so the light must be
        // turned back on here.
        if (Light* light = l.Get())
            light->SetEnabled(true);
        co_await WaitForSeconds(steadySeconds);
    }
}

} // namespace wr
