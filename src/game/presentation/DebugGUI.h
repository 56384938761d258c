#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

// The developer overlay: six buttons that switch off parts of the picture or the car to see what each
// costs. The scene builds the buttons (each 200 x 100, where the overlay's table puts them) and binds
// them to the handlers below.
class DebugGUI : public Component {
public:
    // Set in the scene.
    std::vector<Ref<GameObject>> objectsForRenderDisable;
    std::vector<Ref<GameObject>> cnv;
    Ref<GameObject> foreg;

    bool rendererState = true;
    bool rendererCarState = true;
    bool rendererCarPhysicsState = true;
    bool rendererCnvState = true;

    // Every renderer under objectsForRenderDisable and under the object named "Pools".
    void onClick_tubeRenderers();
    // Every renderer under the first car found.
    void onClick_carRenderer();
    // That car's controller.
    void onClick_carPhysics();
    // The canvas of each object in cnv.
    void onClick_canvas();
    // Every light of the scene, for good.
    void onClick_light();
    void onClick_foreground();
};

} // namespace wr
