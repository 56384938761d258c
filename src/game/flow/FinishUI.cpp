#include "game/flow/FinishUI.h"

#include "game/car/ScoreController.h"
#include "game/flow/GameManager.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"

namespace wr {

void FinishUI::Awake() {
    Instance = Self<FinishUI>();
}

void FinishUI::Show() {
    if (!Instance->Get())
        return;
    takenScore = ScoreController::Score();
    takenCoins = ScoreController::Coins();
    GameManager::OnFinishPlaying();
    ProfileManager::AddMoney(takenCoins, MoneyType::Soft);
}

} // namespace wr
