#pragma once

#include <stdexcept>
#include <string>

#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/car/ScoreController.h"
#include "game/presentation/PanelUI.h"
#include "game/state/GameManager.h"

namespace wr::test {

// The game scene with its in-run panel; objects of the panel are found by their path under it.
class HudFixture : public GameFixture {
protected:
    void SetUp() override { LoadGame(); }

    static GameObject& Panel() { return ScoreController::Instance->Get()->Object(); }
    static GameObject& InPanel(const std::string& path) {
        Transform* found = Panel().GetTransform().Find("Content/Hud/" + path);
        if (!found)
            throw std::logic_error("no " + path + " on the in-run panel");
        return found->Object();
    }
    template <class T>
    static T& InPanel(const std::string& path) {
        T* component = InPanel(path).GetComponent<T>();
        if (!component)
            throw std::logic_error(path + " lacks the component");
        return *component;
    }
    // The run starts (without the play sequence: the garage car stays the player's) with the in-run
    // panel on screen.
    void StartRunWithPanel() {
        world.Frame(0); // a garage car made on the last Menu entry starts first
        GameManager::OnStartPlaying();
        Panel().GetComponent<PanelUI>()->instaShow();
        world.Frame(0);
    }
};

} // namespace wr::test
