#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/RunScreens.h"
#include "content/UiLayout.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "game/car/CarBonusController.h"
#include "game/car/CarFixture.h"
#include "game/car/ScoreController.h"
#include "game/car/ScoreCounter.h"
#include "game/flow/FinishUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/RequiredAsset.h"
#include "game/state/GameManager.h"
#include "game/track/BonusController.h"
#include "game/track/BonusTakeTrigger.h"
#include "game/track/PoolsManager.h"
#include "game/ui/PowerUpView.h"

namespace wr::test {

// The player's car of CarFixture with a loaded profile, and what a run around it needs on demand: the
// shipped pickup pools, a HUD with the score read-outs and one timer icon per power-up, and the
// continue offer, finish and pause screens.
class RunFixture : public CarFixture {
protected:
    CarBonusController* collector = nullptr;
    ScoreCounter* counter = nullptr;

    void SetUp() override {
        ProfileManager::Load();
        AddServices();
        CarFixture::SetUp();
        collector = car->BonusController();
        counter = car->ScoreCounter();
        ASSERT_NE(collector, nullptr);
        ASSERT_NE(counter, nullptr);
    }

    // One frame to start every component, then the Playing change.
    void StartRun() {
        world.Frame(0);
        GameManager::OnStartPlaying();
    }

    // Builds the pools of the shipped pickups and obstacles.
    void BuildPools() {
        GameObject::Create("Pools").AddComponent<PoolsManager>();
        for (int i = 0; i < 200 && !PoolsManager::Initialized; ++i)
            world.Frame(0.05);
        ASSERT_TRUE(PoolsManager::Initialized.Get());
    }

    // A pooled pickup of the shipped template id, its pivot moved to `pivotAt`.
    GameObject& PlaceBonus(int id, glm::vec3 pivotAt) {
        if (!segmentRoot)
            segmentRoot = &GameObject::Create("segment_content");
        GameObject* copy = PoolsManager::Activate(BonusData{id, pivotAt.z, 0}, segmentRoot->GetTransform());
        EXPECT_NE(copy, nullptr);
        copy->GetComponent<BonusController>()->pivot->GetTransform().SetPosition(pivotAt);
        return *copy;
    }
    static BonusTakeTrigger* Take(GameObject& bonus) {
        return bonus.GetComponentInChildren<BonusTakeTrigger>(true);
    }
    static glm::vec3 PivotOf(GameObject& bonus) {
        return bonus.GetComponent<BonusController>()->pivot->GetTransform().Position();
    }
    glm::vec3 CollectorAt() const { return collector->GetTransform().Position(); }

    // A HUD: the score and coin read-outs with their badges on an object with an animation controller,
    // and a row with one timer icon per power-up.
    void BuildHud() {
        GameObject& hud = GameObject::Create("Hud");
        hud.AddComponent<Animator>();
        auto text = [&hud](const char* name) {
            return GameObject::Create(name, &hud.GetTransform()).AddComponent<Text>().Self<Text>();
        };
        auto group = [&hud](const char* name) {
            return GameObject::Create(name, &hud.GetTransform())
                .AddComponent<CanvasGroup>()
                .Self<CanvasGroup>();
        };
        ScoreController& readOuts = hud.AddComponent<ScoreController>();
        readOuts.scoreField = text("Score");
        readOuts.scoreFactor = text("ScoreFactor");
        readOuts.coinsCount = text("Coins");
        readOuts.coinsFactor = text("CoinsFactor");
        readOuts.scoreFactorGroup = group("ScoreBadge");
        readOuts.coinsFactorGroup = group("CoinsBadge");
        hudObject = &hud;

        row = &GameObject::Create("Row", &hud.GetTransform());
        for (BonusType type : {BonusType::Magnet, BonusType::Nitro, BonusType::ScoreX2, BonusType::Shield,
                               BonusType::CoinsX2}) {
            GameObject& icon = GameObject::Create(ToString(type), &row->GetTransform());
            icon.AddComponent<CanvasGroup>().Alpha = 0;
            icon.AddComponent<LayoutElement>().IgnoreLayout = true;
            PowerUpView& view = icon.AddComponent<PowerUpView>();
            view.bonusType = type;
            view.timerImage =
                GameObject::Create("Ring", &icon.GetTransform()).AddComponent<Image>().Self<Image>();
        }
    }
    PowerUpView& View(BonusType type) const {
        for (Transform* child : row->GetTransform().Children())
            if (auto* view = child->Object().GetComponent<PowerUpView>(); view->bonusType == type)
                return *view;
        throw std::logic_error("no icon of that type");
    }

    // The game's continue offer, finish and pause screens.
    void BuildFinish() {
        content::BuildRunScreens(*RequireAsset<content::UiLayout>(content::UiLayout::Path));
    }

    // Mission reports of a kind made so far (and with a text, when given).
    static int Reports(QuestType type, const std::string& text = {}) {
        const auto& all = QuestsManager::Reports();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const QuestsManager::Report& r) {
            return r.Type == type && (text.empty() || r.StringValue == text);
        }));
    }
    // The amounts of the reports of a kind, in order.
    static std::vector<int> ReportedCounts(QuestType type) {
        std::vector<int> counts;
        for (const QuestsManager::Report& r : QuestsManager::Reports())
            if (r.Type == type)
                counts.push_back(r.Count);
        return counts;
    }

    GameObject* hudObject = nullptr;
    GameObject* row = nullptr;

private:
    GameObject* segmentRoot = nullptr;
};

} // namespace wr::test
