/*
 * Builds a canvas with a grid of debug buttons, each calling one DebugGUI handler, and a separate
 * F3 control that shows or hides the grid. The objects the handlers work on are looked up once,
 * while building, and handed to DebugGUI as handles. The scene's other canvases, the track and the
 * garage must therefore exist before this runs.
 */
#include "content/DebugOverlay.h"

#include <array>
#include <memory>
#include <string>

#include "content/UIParts.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/presentation/DebugGUI.h"

namespace wr::content {

namespace {

// Above every other canvas.
constexpr int overlayCanvasOrder = 100;

struct OverlayButton {
    glm::vec2 Position; // top-left corner
    const char* Label;
    void (DebugGUI::*Handler)();
};

// The overlay's immediate-mode buttons, 200 x 100 each, in pixels of a 1920 x 1080 screen.
constexpr glm::vec2 buttonSize{200, 100};
const std::array<OverlayButton, 6> overlayButtons{{
    {{300, 200}, "Disable tube renderers", &DebugGUI::onClick_tubeRenderers},
    {{300, 400}, "Disable car renderer", &DebugGUI::onClick_carRenderer},
    {{300, 600}, "Disable car physics", &DebugGUI::onClick_carPhysics},
    {{300, 800}, "Disable canvas", &DebugGUI::onClick_canvas},
    {{600, 200}, "Disable light", &DebugGUI::onClick_light},
    {{600, 400}, "Disable foreground", &DebugGUI::onClick_foreground},
}};

} // namespace

void BuildDebugOverlay() {
    // The canvases built so far: the scene's screens.
    std::vector<Ref<GameObject>> canvases;
    // Collected before DebugCanvas is created, so the list never holds the overlay's own canvas.
    for (const auto& object : World::Current().Objects())
        if (object->GetComponent<Canvas>())
            canvases.push_back(object->Handle());
    GameObject& canvasObject = GameObject::Create("DebugCanvas");
    AddUIElement(canvasObject);
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.ReferenceResolution = {1920, 1080};
    canvas.SortingOrder = overlayCanvasOrder;
    DebugGUI& gui = canvasObject.AddComponent<DebugGUI>();
    // Without a "Tubes" object the list is left as it was; a missing "Garage" likewise leaves its
    // field unset.
    if (GameObject* tubes = GameObject::Find("Tubes"))
        gui.objectsForRenderDisable.push_back(tubes->Handle());
    gui.cnv = std::move(canvases);
    if (GameObject* garage = GameObject::Find("Garage"))
        gui.foreg = garage->Handle();

    GameObject& content = GameObject::Create("Content", &canvasObject.GetTransform());
    AddUIElement(content).Stretch();
    for (const OverlayButton& item : overlayButtons) {
        Button& button = AddButton(content, item.Label, "", {0.1f, 0.1f, 0.1f, 0.8f}, 8, 20);
        button.Object().GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, item.Position, buttonSize);
        // The button was made with an empty text key, so its caption is written directly and is
        // not translated.
        button.Object().GetTransform().Find("Label")->Object().GetComponent<Text>()->SetContent(item.Label);
        // Copied out of the table entry so that the callback carries the member pointer itself.
        const auto handler = item.Handler;
        gui.Hold(button.OnClick.Subscribe([&gui, handler] { (gui.*handler)(); }));
    }
    // Only the content is switched off. The toggle below is a child of the canvas instead, so it
    // stays active and can bring the content back.
    content.SetActive(false);

    // F3 shows and hides the overlay: a key-only control that nothing draws or touches.
    Button& toggle = AddButton(canvasObject, "DebugToggle", "", {0, 0, 0, 0});
    toggle.Object().GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {0, 0});
    toggle.Object().GetComponent<Image>()->RaycastTarget = false;
    toggle.Keys = {"F3"};
    const Ref<GameObject> overlay = content.Handle();
    // Goes through a handle, so a press after the content is gone does nothing.
    toggle.Hold(toggle.OnClick.Subscribe([overlay] {
        if (GameObject* target = overlay.Get())
            target->SetActive(!target->ActiveSelf());
    }));
}

} // namespace wr::content
