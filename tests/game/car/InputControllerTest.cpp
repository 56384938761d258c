/*
 * Plays one sequence of presses and releases through the static handlers and checks SteeringValue
 * after each, at once and again after a frame. Held buttons carry over from one action to the
 * next, so the order of the script matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "game/car/InputController.h"

namespace wr {
namespace {

TEST(InputControllerTest, HandlersSetTheValueAtOnceAndEachFrameRecomputesItFromTheHeldControls) {
    World world;
    GameObject::Create("Input").AddComponent<InputController>();
    using I = InputController;
    struct Action {
        std::string name;
        void (*handler)();
        float now;       // right after the handler
        float nextFrame; // after the next frame
    };
    // A handler sets its value without regard to the other side; the frame weighs both. Pressing
    // right with left held therefore gives 1, then 0.
    const std::vector<Action> script = {
        {"press left", &I::onPressLeft, -1, -1},
        {"press right too", &I::onPressRight, 1, 0},  // both held: straight
        {"release right", &I::onReleaseRight, 0, -1}, // at once 0, then the held left
        {"release left", &I::onReleaseLeft, 0, 0},
        {"press right", &I::onPressRight, 1, 1},
        {"press left too", &I::onPressLeft, -1, 0},
        {"release left", &I::onReleaseLeft, 0, 1},
    };
    for (const Action& a : script) {
        SCOPED_TRACE(a.name);
        a.handler();
        EXPECT_EQ(I::SteeringValue, a.now);
        world.Frame(0.016);
        EXPECT_EQ(I::SteeringValue, a.nextFrame);
    }
}

} // namespace
} // namespace wr
