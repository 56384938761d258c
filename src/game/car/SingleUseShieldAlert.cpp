/*
 * Reads the shield count on each change to Playing, then fills and shows or hides the hint; a
 * language change only rewrites the text.
 */
#include "game/car/SingleUseShieldAlert.h"

#include <string>

#include "engine/UI.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

void SingleUseShieldAlert::Awake() {
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { showHint(); });
}

void SingleUseShieldAlert::showHint() {
    if (Text* text = count.Get())
        text->SetContent(Localizator::Format(Localizator::Get("shield_tip"), std::to_string(held)));
}

void SingleUseShieldAlert::onChangeGameState(GameState state) {
    // Other states leave the hint's text and visibility as they were.
    if (state != GameState::Playing)
        return;
    held = ProfileManager::GetSingleUse("shield");
    // Needs held set first, since showHint formats the stored count.
    showHint();
    Object().SetActive(held > 0);
}

} // namespace wr
