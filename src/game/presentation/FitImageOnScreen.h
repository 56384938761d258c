#pragma once

#include "engine/Object.h"

namespace wr {

// Scales the image on its object, when created, so that its sprite covers the screen both ways: by
// ry / rx when the screen is relatively taller than the sprite, by rx / ry when it is wider, where
// rx = screen width / texture width and ry = screen height / texture height.
class FitImageOnScreen : public Component {
public:
    void Awake() override;
};

} // namespace wr
