/*
 * The renderer, car and canvas handlers each flip a flag of their own and push it to objects
 * resolved at the click, skipping those that are gone. The light handler only switches off, and
 * the foreground handler reads its target's own active state instead of a flag.
 */
#include "game/presentation/DebugGUI.h"

#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"

namespace wr {

namespace {

void setRenderers(GameObject& root, bool enabled) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (MeshRenderer* renderer : renderers)
        renderer->SetEnabled(enabled);
}

} // namespace

void DebugGUI::onClick_tubeRenderers() {
    rendererState = !rendererState;
    for (const Ref<GameObject>& object : objectsForRenderDisable)
        if (GameObject* target = object.Get())
            setRenderers(*target, rendererState);
    if (GameObject* pools = GameObject::Find("Pools"))
        setRenderers(*pools, rendererState);
}

void DebugGUI::onClick_carRenderer() {
    // The flag flips even when there is no car: a first click without one stores false, so the
    // next click, with a car present, switches its renderers on.
    rendererCarState = !rendererCarState;
    if (TubeCarController* car = TubeCarController::Player->Get())
        setRenderers(car->Object(), rendererCarState);
}

void DebugGUI::onClick_carPhysics() {
    rendererCarPhysicsState = !rendererCarPhysicsState;
    if (TubeCarController* car = TubeCarController::Player->Get())
        car->SetEnabled(rendererCarPhysicsState);
}

void DebugGUI::onClick_canvas() {
    rendererCnvState = !rendererCnvState;
    for (const Ref<GameObject>& object : cnv)
        if (GameObject* target = object.Get())
            if (Canvas* canvas = target->GetComponent<Canvas>())
                canvas->SetEnabled(rendererCnvState);
}

void DebugGUI::onClick_light() {
    // The lights are gathered first because disabling one changes the set of enabled lights that
    // this loop walks.
    std::vector<Light*> lights;
    for (Light* light : World::Current().Enabled<Light>())
        lights.push_back(light);
    for (Light* light : lights)
        light->SetEnabled(false);
}

void DebugGUI::onClick_foreground() {
    if (GameObject* target = foreg.Get())
        target->SetActive(!target->ActiveSelf());
}

} // namespace wr
