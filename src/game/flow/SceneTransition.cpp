#include "game/flow/SceneTransition.h"

#include <algorithm>

#include "engine/UI.h"
#include "engine/World.h"

namespace wr {

namespace {
// Opacity gained or lost per second of a fade: 0.25 s from one end to the other.
constexpr float FadeRate = 4.0f;
} // namespace

void SceneTransition::Transition(std::function<void()> callback) {
    SceneTransition* panel = Instance->Get();
    if (!panel)
        return;
    panel->StopAllRoutines();
    panel->StartRoutine(panel->fadeOut(std::move(callback)));
}

float SceneTransition::Alpha() const {
    const CanvasGroup* g = Group.Get();
    return g ? g->Alpha : 0.0f;
}

void SceneTransition::setAlpha(float alpha) {
    if (CanvasGroup* g = Group.Get())
        g->Alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void SceneTransition::Awake() {
    Instance = Self<SceneTransition>();
}

void SceneTransition::Start() {
    if (showOnStart)
        StartRoutine(fadeIn());
    // The panel covers the whole of what it is anchored to: the screen.
    if (RectTransform* rect = GetComponent<RectTransform>())
        rect->SetOffsets({0, 0}, {0, 0});
}

Routine SceneTransition::fadeIn() {
    float alpha = 1;
    while (alpha > 0) {
        alpha -= Time::DeltaTime() * FadeRate;
        setAlpha(alpha);
        co_await NextFrame();
    }
}

Routine SceneTransition::fadeOut(std::function<void()> callback) {
    float alpha = Alpha();
    while (alpha < 1) {
        alpha += Time::DeltaTime() * FadeRate;
        setAlpha(alpha);
        co_await NextFrame();
    }
    if (callback)
        callback();
}

} // namespace wr
