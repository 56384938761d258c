// What the page's game shows, for the page's own script and for tests that drive the page:
// Module.ccall('WallrideStatus', 'string') gives a JSON object.
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "app/Boot.h"
#include "engine/Application.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/flow/FinishUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/profile/ProfileManager.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* WallrideStatus() {
    static std::string text;
    nlohmann::json status = nlohmann::json::object();
    if (wr::World::CurrentOrNull()) {
        const wr::FinishUI* finish = wr::FinishUI::Instance->Get();
        status["garage"] = wr::GarageInteractive();
        status["coins"] = wr::ProfileManager::GetMoney(wr::MoneyType::Soft);
        status["highScore"] = wr::ProfileManager::GetHighScore();
        status["continueOffer"] = wr::SaveMeUI::IsShowing();
        status["finish"] = finish && finish->IsShowing();
        status["pauseScreen"] = wr::PauseUI::IsShowing();
        status["applicationPaused"] = wr::Application::IsPaused();
    }
    text = status.dump();
    return text.c_str();
}
