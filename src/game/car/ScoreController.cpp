/*
 * Writes the run's numbers into the HUD's text fields and stores the score and coins for later
 * readers. Awake() records the instance, and the static setters reach the fields through hud(),
 * returning early while it is null. Each field is tested on its own, so a HUD without one of them
 * still updates the rest.
 */
#include "game/car/ScoreController.h"

#include <string>

#include "engine/Animation.h"
#include "engine/UI.h"
#include "game/profile/Localizator.h"

namespace wr {

namespace {

ScoreController* hud() {
    return ScoreController::Instance->Get();
}

} // namespace

void ScoreController::Awake() {
    Instance = Self<ScoreController>();
    if (Text* text = coinsCount.Get())
        text->SetContent("0");
    if (Text* text = scoreField.Get())
        text->SetContent("0");
    if (Text* text = scoreFactor.Get())
        text->SetContent("");
}

void ScoreController::SetScore(int value) {
    ScoreController* self = hud();
    // Skipping an equal value avoids rebuilding the text on repeated calls.
    if (!self || value == score.Get())
        return;
    score = value;
    if (Text* text = self->scoreField.Get())
        text->SetContent(std::to_string(value));
}

void ScoreController::SetCoins(int value) {
    ScoreController* self = hud();
    // Without a HUD the stored count is left alone too, not just the text.
    if (!self)
        return;
    coins = value;
    if (Text* text = self->coinsCount.Get())
        text->SetContent(std::to_string(value));
}

void ScoreController::showFactor(Text* field, CanvasGroup* group, int factor) {
    // A factor of 1 changes nothing for the player, so its text is emptied and its badge made
    // transparent; 2 is the first one shown.
    const bool shown = factor >= 2;
    if (field)
        field->SetContent(shown ? Localizator::Format(Localizator::Get("multiplier"), std::to_string(factor))
                                : std::string());
    if (group)
        group->Alpha = shown ? 1.0f : 0.0f;
}

void ScoreController::SetScoreFactor(int factor) {
    if (ScoreController* self = hud())
        showFactor(self->scoreFactor.Get(), self->scoreFactorGroup.Get(), factor);
}

void ScoreController::SetCoinsFactor(int factor) {
    if (ScoreController* self = hud())
        showFactor(self->coinsFactor.Get(), self->coinsFactorGroup.Get(), factor);
}

void ScoreController::ShowBestScoreAnimation() {
    if (ScoreController* self = hud())
        if (Animator* animator = self->GetComponent<Animator>())
            animator->SetTrigger("Show");
}

} // namespace wr
