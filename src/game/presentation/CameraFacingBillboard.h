#pragma once

#include "engine/Object.h"

namespace wr {

// Turns its object every frame to face the same way as the main camera, with the camera's up.
class CameraFacingBillboard : public Component {
public:
    void Update() override;
};

} // namespace wr
