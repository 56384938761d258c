#include "content/LoadingScreens.h"

#include "content/UIParts.h"
#include "engine/UI.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/SceneTransition.h"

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
    Image& bar = *AddBox(canvas, "Bar", layout.Bar).GetComponent<Image>();
    bar.Type = Image::ImageType::Filled;
    bar.Fill = Image::FillMethod::Horizontal;
    bar.FillAmount = from;
    Text& percent = AddLabel(canvas, "Percent", layout.Percent, TextAnchor::MiddleCenter);
    LoadingIndicator& indicator = canvas.AddComponent<LoadingIndicator>();
    indicator.Bar = bar.Self<Image>();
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
