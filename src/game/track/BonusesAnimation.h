#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

// Bobs, pulses and spins the visible model of every pooled pickup in one shared
// rhythm, each frame while a run is on (enabled for Playing and Finish,
// disabled in Menu, where the visuals keep their last pose). The spin of each
// visual is shifted by a phase that makes one full turn about y per 170 units
// of z.
class BonusesAnimation : public Component {
public:
    // Hands over the visuals to animate (the pools do this once, when they are
    // built).
    static void SetBonuses(std::vector<Ref<GameObject>> visuals);
    static const std::vector<Ref<GameObject>>& Bonuses() { return bonuses.Get(); }

    bool _animateRotation = true;
    // Degrees per second about x, y and z.
    glm::vec3 rotationSpeedsInDegreePerSecond{0.0f, 90.0f, 0.0f};
    // 0: spin about the visual's own axes (local rotation); 1: about the world
    // axes (world rotation).
    int rotationType = 0;

    bool _animateScale = true;
    float scaleMin = 0.5f;
    float scaleMax = 1.5f;
    float scaleCycleDuration = 5.0f; // seconds; 0 keeps startScale

    bool _animateYOffset = true;
    float yOffsetAmplitude = 1.0f;
    float yOffsetCycleDuration = 5.0f; // seconds; 0 keeps the visuals at local (0, 0, 0)

    glm::vec3 startScale{1.0f};

    void Awake() override;
    void Update() override;

private:
    // Length of z over which the spin phase makes one full turn, units.
    static constexpr float phaseLength = 170.0f;

    void onChangeGameState(GameState state);

    static inline PerWorld<std::vector<Ref<GameObject>>> bonuses;

    glm::vec3 pos{0.0f};
    glm::vec3 scl{1.0f};
    glm::vec3 rot{0.0f};
    glm::vec3 offsetVector{0.0f};
    // Where each visual's parent was, by the chain's change stamp then (0: not known yet).
    struct Anchor {
        uint64_t Stamp = 0;
        glm::vec3 Position{0.0f};
    };
    std::vector<Anchor> anchors;
    EventToken stateToken;
};

} // namespace wr
