#include "content/LoadingScreens.h"

#include "content/UIParts.h"
#include "engine/UI.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/SceneTransition.h"
#include "game/presentation/Bar.h"

namespace wr::content {

namespace {
// Canvas orders: the loading screen under anything a scene may show, the fade panel over everything.
constexpr int loadingCanvasOrder = -10;
constexpr int fadeCanvasOrder = 100;

GameObject& addCanvas(const char* name, int order) {
    GameObject& canvasObject = GameObject::Create(name);
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = order;
    return canvasObject;
}
} // namespace

void BuildLoadingScreen(const UiLayout::LoadingLayout& layout, float from, float to, bool countsServices) {
    GameObject& canvas = addCanvas("LoadingCanvas", loadingCanvasOrder);
    AddVeil(canvas, layout.BackdropColor);
    TranslateText(AddLabel(canvas, "Title", layout.Title, TextAnchor::MiddleCenter), "loading");
    AddBox(canvas, "Track", layout.Track);
    // The bar's box holds the handle that fills it from the left: drawn in the box's colour, the box itself
    // left clear.
    GameObject& box = AddBox(canvas, "Bar", layout.Bar);
    Image& frame = *box.GetComponent<Image>();
    GameObject& handle = GameObject::Create("Fill", &box.GetTransform());
    RectTransform& handleRect = AddUIElement(handle);
    handleRect.AnchorMin = {0.0f, 0.0f};
    handleRect.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    Image& fill = handle.AddComponent<Image>();
    fill.Sprite = frame.Sprite;
    fill.Color = frame.Color;
    fill.CornerRadius = frame.CornerRadius;
    frame.Color.w = 0.0f;
    Bar& bar = box.AddComponent<Bar>();
    bar.handler = handleRect.Self<RectTransform>();
    bar.setValue(from);
    Text& percent = AddLabel(canvas, "Percent", layout.Percent, TextAnchor::MiddleCenter);
    LoadingIndicator& indicator = canvas.AddComponent<LoadingIndicator>();
    indicator.ProgressBar = bar.Self<Bar>();
    indicator.Percent = percent.Self<Text>();
    indicator.From = from;
    indicator.To = to;
    indicator.CountsServices = countsServices;
}

void BuildFadePanel(const UiLayout::LoadingLayout& layout, bool showOnStart) {
    GameObject& canvas = addCanvas("FadeCanvas", fadeCanvasOrder);
    GameObject& panel = GameObject::Create("FadePanel", &canvas.GetTransform());
    AddUIElement(panel).Stretch();
    panel.AddComponent<Image>().Color = layout.FadeColor;
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    // Opaque from the scene's first picture when it fades in.
    group.Alpha = showOnStart ? 1.0f : 0.0f;
    SceneTransition& transition = panel.AddComponent<SceneTransition>();
    transition.showOnStart = showOnStart;
    transition.Group = group.Self<CanvasGroup>();
}

} // namespace wr::content
