/*
 * Turns boot progress into a bar and a percentage. Each frame Update() maps SceneShare() onto the
 * stretch From to To, eases the shown value toward it and lets show() write it out.
 */
#include "game/flow/LoadingIndicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/online/AuthController.h"
#include "game/presentation/Bar.h"
#include "game/profile/ProfileManager.h"
#include "game/track/PoolsManager.h"

namespace wr {

namespace {
// How fast the bar closes on its target: the share of the gap closed per second.
constexpr float CatchUpRate = 25.0f;
} // namespace

// With services counted, a load halfway to ReadyProgress and two services ready give (0.5 + 2) / 4
// = 0.625. No running load counts as 0.
float LoadingIndicator::SceneShare() const {
    const AsyncOperation* load = World::Current().Scenes().Loading();
    const float loaded = load ? std::min(1.0f, load->Progress / AsyncOperation::ReadyProgress) : 0.0f;
    if (!CountsServices)
        return loaded;
    const int ready = int(AuthController::ReadyToStart.Get()) + int(ProfileManager::Initialized.Get()) +
                      int(PoolsManager::Initialized.Get());
    return (loaded + static_cast<float>(ready)) / 4.0f;
}

void LoadingIndicator::Awake() {
    shown = From;
    show();
}

void LoadingIndicator::Update() {
    const float target = From + (To - From) * SceneShare();
    // A target that drops, as when the load is gone, is ignored. The cap at 1 prevents overshoot:
    // a 0.02 s frame closes half the gap, 0.04 s or longer all of it.
    if (target > shown)
        shown += (target - shown) * std::min(1.0f, Time::UnscaledDeltaTime() * CatchUpRate);
    show();
}

void LoadingIndicator::show() {
    if (wr::Bar* bar = ProgressBar.Get())
        bar->setValue(shown);
    const int whole = static_cast<int>(std::floor(shown * 100.0f));
    Text* text = Percent.Get();
    // The text is rewritten only when the whole percent changes; shownPercent starts at -1, so
    // even 0% gets written.
    if (text && whole != shownPercent) {
        shownPercent = whole;
        text->SetContent(std::to_string(whole) + "%");
    }
}

} // namespace wr
