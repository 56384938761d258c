#pragma once

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

// The slow bending of the view of the tube during a run. The engine's world bend curves the picture
// (never the physics) by two amounts, sideways and up or down, measured from a pivot just ahead of the
// player's car. This controller swings them through a cycle: straight; a 10 s swing toward a random bend;
// a hold; a swing back to straight; a hold; a new random bend; and so on. A hold is counted in hold units
// that drain twice as fast as the car's share of its top speed, so holds are shorter at speed. The cycle
// runs from Activate (a few seconds into a run) until the next Menu entry, which straightens the world;
// while the player's car is dead the bend stands still.
class CurveLevelController : public Component {
public:
    static inline PerWorld<CurveLevelController*> Instance{nullptr};
    // The bend cycle runs; false after each Menu entry.
    static inline PerWorld<bool> BendingActive{false};

    // Starts the bend cycle (called once the car is under way).
    static void Activate();
    // Makes `target` the point the world bends around (a point just ahead of the player's car); nothing
    // without a controller.
    static void SetTarget(GameObject& target);

    // The hold after a swing toward (x, y), in hold units: 36 / |x| + |y|, within 1..15 (15 for x = 0).
    static float Hold(float x, float y);

    // The bend of this frame (x, y) and the one the current swing heads for.
    glm::vec2 CurrentBend() const { return {xCurrentBend, yCurrentBend}; }
    glm::vec2 TargetBend() const { return {xTargetBend, yTargetBend}; }
    // Hold units left before the next swing.
    float Timer() const { return timer; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onUpdateGameState(GameState state);
    // Drains the hold, or starts the next swing once it is spent.
    void updateCycle(float dt);

    float xTargetBend = 0, yTargetBend = 0;
    float xCurrentBend = 0, yCurrentBend = 0;
    float xStartBend = 0, yStartBend = 0;
    // Progress of the current swing, 0..1, and its rate per second.
    float lerpValue = 0;
    float curveSpeed = 0.1f;
    // The bend last handed to the world bend (x, y, 0).
    glm::vec3 currentBending{0.0f};
    float timer = 0;
    EventToken stateToken;
};

} // namespace wr
