#include "content/AdvertScreens.h"

#include "content/UIParts.h"
#include "game/online/ShowAdvEachNLoads.h"
#include "game/online/WaitForAdv.h"
#include "game/ui/PanelUI.h"

namespace wr::content {

namespace {

// Drawn above the menu canvas (order 0).
constexpr int advertCanvasOrder = 10;

// A veil over the whole screen that also keeps taps from the screens below.
void addVeil(GameObject& parent, const glm::vec4& color) {
    GameObject& veil = GameObject::Create("Veil", &parent.GetTransform());
    AddUIElement(veil).Stretch();
    veil.AddComponent<Image>().Color = color;
}

void buildWaitPanel(GameObject& canvas) {
    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvas, "WaitForAdvPanel", content);
    addVeil(*content, {0.0f, 0.0f, 0.0f, 0.6f});
    Text& label = AddLabel(*content, "Label", 40, TextAnchor::MiddleCenter);
    TranslateText(label, "advert_wait");
    label.GetComponent<RectTransform>()->Stretch();
    WaitForAdv& wait = panel.Object().AddComponent<WaitForAdv>();
    wait.panel = panel.Self<PanelUI>();
}

} // namespace

void BuildAdvertScreens() {
    GameObject::Create("ShowAdvEachNLoads").AddComponent<ShowAdvEachNLoads>();

    GameObject& canvasObject = GameObject::Create("AdvertCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = advertCanvasOrder;
    buildWaitPanel(canvasObject);
}

} // namespace wr::content
