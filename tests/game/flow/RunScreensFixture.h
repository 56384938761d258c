#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/car/CarTestAccess.h"
#include "game/flow/FinishUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/presentation/QualityManager.h"
#include "game/state/GameManager.h"
#include "platform/Advertising.h"
#include "support/FakeGameBackend.h"

namespace wr::test {

// The game scene with the advert controller of the start-up scene (adverts load at once and run 1 s of
// real time, the game clock stopped under them), a run started through the play button, and crashes on
// demand.
class RunScreensFixture : public GameFixture {
protected:
    void SetUp() override {
        FakeGameBackend::InstallSignedIn(); // the screens' events go out only while signed in
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 1000);
        GameObject& services = GameObject::Create("Services");
        services.AddComponent<AdvController>();
        services.AddComponent<QualityManager>(); // the crash's death effect
        LoadGame();
    }

    // Play, then frames until the car drives and the in-run panel is up.
    void StartRun() {
        Menu().onClick_play();
        RunUntil([] { return Car() && !Car()->modelOnly; }, 30);
        ASSERT_TRUE(Car() && !Car()->modelOnly) << "the run started";
        Run(0.25);
    }

    // An unprotected hit on an obstacle piece.
    void Crash() {
        TubeCarController* car = Car();
        ASSERT_NE(car, nullptr);
        TubeCarControllerAccess::nitroTimer(*car) = -5;
        TubeCarControllerAccess::shieldTimer(*car) = 0;
        car->OnTriggerEnter(ObstaclePiece());
        ASSERT_TRUE(car->Dead);
    }

    static SaveMeUI& Offer() { return *SaveMeUI::Instance->Get(); }
    static FinishUI& Finish() { return *FinishUI::Instance->Get(); }
    static PauseUI& Pause() { return *PauseUI::Instance->Get(); }

    // The control or text of that name on a screen.
    template <class T = Button>
    static T& Named(const Component& screen, std::string_view name) {
        std::vector<T*> all;
        screen.Object().GetComponentsInChildren<T>(all, true);
        for (T* found : all)
            if (found->Object().Name() == name)
                return *found;
        ADD_FAILURE() << "no " << name;
        throw std::logic_error("missing control");
    }
    static std::string TextOf(const Ref<Text>& text) { return text.Get() ? text->Content() : "(none)"; }

    // The "save_me" events sent so far, as "Keys:1", "Free".
    static std::vector<std::string> SaveMeEvents() {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsController::SentEvents()) {
            if (e.Name != "save_me")
                continue;
            std::string line = e.Data["Type"].get<std::string>();
            if (e.Data.contains("Number"))
                line += ":" + std::to_string(e.Data["Number"].get<int>());
            out.push_back(line);
        }
        return out;
    }
};

} // namespace wr::test
