/*
 * Shows a countdown icon while a power-up runs. Each icon registers itself in `views` and listens
 * to the car, and the first registered icon of a type answers for that type. show starts the
 * clock, UpdateView drains it and hide ends it, whether by timeout, by the car's event or on
 * return to the menu.
 */
#include "game/ui/PowerUpView.h"

#include <algorithm>

#include "engine/UI.h"
#include "game/car/TubeCarController.h"
#include "game/state/GameManager.h"

namespace wr {

void PowerUpView::Awake() {
    if (auto* group = GetComponent<CanvasGroup>())
        cnvGroup = group->Self<CanvasGroup>();
    if (auto* element = GetComponent<LayoutElement>())
        layoutElement = element->Self<LayoutElement>();
    views->push_back(Self<PowerUpView>());
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
    startedToken = TubeCarController::OnPowerUpStarted.Subscribe([this](BonusType type, float seconds) {
        // Every icon hears the event, so this test keeps two icons of one type from both
        // appearing.
        if (first(type) == this)
            show(seconds);
    });
    endedToken = TubeCarController::OnPowerUpEnded.Subscribe([this](BonusType type) {
        if (first(type) == this)
            hide();
    });
}

void PowerUpView::OnDestroy() {
    // Refs whose icon is already gone are dropped along with this one.
    std::erase_if(views.Get(), [this](const Ref<PowerUpView>& v) { return !v || v == this; });
}

void PowerUpView::onUpdateGameState(GameState state) {
    if (state == GameState::Menu)
        hide();
}

PowerUpView* PowerUpView::first(BonusType type) {
    for (const Ref<PowerUpView>& ref : views.Get())
        if (PowerUpView* view = ref.Get(); view && view->bonusType == type)
            return view;
    return nullptr;
}

void PowerUpView::Activate(BonusType type, float seconds) {
    if (PowerUpView* view = first(type))
        view->show(seconds);
}

void PowerUpView::Deactivate(BonusType type) {
    if (PowerUpView* view = first(type))
        view->hide();
}

void PowerUpView::show(float seconds) {
    timer = startTimerValue = seconds;
    // Only the place in the row changes; the order of `views`, which first() searches, stays the
    // same.
    GetTransform().SetAsFirstSibling();
    if (CanvasGroup* group = cnvGroup.Get())
        group->Alpha = 1;
    if (LayoutElement* element = layoutElement.Get())
        element->IgnoreLayout = false;
    isActive = true;
}

void PowerUpView::hide() {
    timer = 0;
    if (CanvasGroup* group = cnvGroup.Get())
        group->Alpha = 0;
    // The object stays active and is merely transparent, so it must also leave the layout or it
    // would hold an empty place in the row.
    if (LayoutElement* element = layoutElement.Get())
        element->IgnoreLayout = true;
    isActive = false;
}

void PowerUpView::UpdateView(float dt) {
    if (!isActive)
        return;
    // The ring is drawn before time is taken off, so the first frame shows it full: with 10
    // seconds and a frame of 0.5 it draws 1.0, then 0.95. The test avoids dividing by a zero
    // duration.
    if (Image* ring = timerImage.Get())
        ring->FillAmount = startTimerValue > 0 ? timer / startTimerValue : 0.0f;
    timer -= dt;
    if (timer <= 0)
        hide();
}

} // namespace wr
