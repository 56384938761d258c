#include "content/LoadingScreens.h"

#include <string>

#include <glm/gtc/constants.hpp>

#include "content/UIParts.h"
#include "engine/Animation.h"
#include "engine/UI.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/SceneTransition.h"
#include "game/presentation/Bar.h"
#include "game/presentation/FitImageOnScreen.h"
#include "game/presentation/SetAnimationOffset.h"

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

// A glow from the top of the screen, scaled once it is made to cover the window whatever its shape.
void addBackdrop(GameObject& canvas, const UiLayout::LoadingLayout& layout) {
    GameObject& backdrop = GameObject::Create("Backdrop", &canvas.GetTransform());
    AddUIElement(backdrop).Stretch();
    Image& glow = backdrop.AddComponent<Image>();
    glow.Sprite = "backdrop";
    glow.SpriteSize = layout.BackdropSprite;
    glow.Color = layout.BackdropGlow;
    backdrop.AddComponent<FitImageOnScreen>();
}

// Dots that pulse in turn while the game loads: copies of one looping pulse, each started later than
// the one before.
void addDots(GameObject& canvas, const UiLayout::LoadingLayout& layout) {
    const float period = layout.DotPeriod;
    for (int i = 0; i < layout.DotCount; ++i) {
        UiLayout::Box place = layout.Dot;
        place.Position.x += layout.DotSpacing * static_cast<float>(i);
        GameObject& dot = AddBox(canvas, "Dot" + std::to_string(i + 1), place);
        // Set up asleep: its offset is in place when it is first enabled.
        dot.SetActive(false);
        dot.GetComponent<Image>()->Sprite = "circle";
        Animator& animator = dot.AddComponent<Animator>();
        animator.UnscaledTime = true;
        const float alpha = layout.Dot.Color.w;
        animator.States = {{"Pulse", nullptr, [period, alpha](GameObject& self, float seconds) {
                                const Animator* pulse = self.GetComponent<Animator>();
                                const float phase =
                                    (seconds + (pulse ? pulse->GetFloat("Offset") : 0.0f)) / period;
                                const float wave = 0.5f + 0.5f * std::cos(glm::two_pi<float>() * phase);
                                if (Image* image = self.GetComponent<Image>())
                                    image->Color.w = alpha * (0.25f + 0.75f * wave);
                            }}};
        dot.AddComponent<SetAnimationOffset>().offsetSec = -layout.DotPhase * static_cast<float>(i);
        dot.SetActive(true);
    }
}
} // namespace

void BuildLoadingScreen(const UiLayout::LoadingLayout& layout, float from, float to, bool countsServices) {
    GameObject& canvas = addCanvas("LoadingCanvas", loadingCanvasOrder);
    AddVeil(canvas, layout.BackdropColor);
    addBackdrop(canvas, layout);
    TranslateText(AddLabel(canvas, "GameTitle", layout.GameTitle, TextAnchor::MiddleCenter), "game_title");
    TranslateText(AddLabel(canvas, "Title", layout.Title, TextAnchor::MiddleCenter), "loading");
    AddBox(canvas, "Track", layout.Track);
    Bar& bar = AddBar(canvas, "Bar", layout.Bar);
    bar.setValue(from);
    Text& percent = AddLabel(canvas, "Percent", layout.Percent, TextAnchor::MiddleCenter);
    addDots(canvas, layout);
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
