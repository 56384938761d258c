#pragma once

#include <cstddef>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class PowerUpView;

// Runs the clocks of the power-up icons of its row: every frame it advances the icons in array order.
class PowerUpViewsManager : public Component {
public:
    // Set in the scene.
    std::vector<Ref<PowerUpView>> views;

    void Awake() override;
    void Update() override;

private:
    size_t limit = 0;
};

} // namespace wr
