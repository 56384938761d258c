#include "game/flow/SaveMeUI.h"

#include "engine/Log.h"
#include "game/flow/FinishUI.h"

namespace wr {

void SaveMeUI::Awake() {
    Instance = Self<SaveMeUI>();
}

void SaveMeUI::Show() {
    if (SaveMeUI* offer = Instance->Get())
        offer->endOfRun();
}

void SaveMeUI::endOfRun() {
    Log::Info("Adv is not ready");
    FinishUI::Show();
}

} // namespace wr
