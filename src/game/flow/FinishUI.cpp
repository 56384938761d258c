/*
 * Closes a run on screen: takes its figures, pays them out and animates the counters toward them.
 * open() works in a fixed order: figures and best-score comparison, then the state change, then
 * display and payment. showResult() chases the shared takenScore and takenCoins from whatever the
 * counters show, so the advert's reward only has to raise takenCoins and start it again. Payment
 * does not wait for the animation.
 */
#include "game/flow/FinishUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/UI.h"
#include "game/car/ScoreController.h"
#include "game/flow/MenuUI.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AdvController.h"
#include "game/presentation/Bar.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/Localizator.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

void FinishUI::Awake() {
    PanelUI::Awake();
    Instance = Self<FinishUI>();
    // These two texts are built from localized templates, so a language change rebuilds them; the
    // counters hold bare digits and need no refresh.
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] {
        showBestScore();
        showMissions();
    });
}

// The bar gets the mean of the quests' own shares, each capped at 1 so that an overfilled quest
// cannot make up for another: 5 of 10 and 9 of 3 give (0.5 + 1) / 2 = 0.75. With no pack, or an
// empty one, it stays full at 1.
void FinishUI::showMissions() {
    const QuestsLevel* pack = ProfileManager::Data() ? ProfileManager::GetActiveQuests() : nullptr;
    int done = 0;
    float progress = 1;
    if (pack && !pack->quests.empty()) {
        float sum = 0;
        for (const QuestData& quest : pack->quests) {
            done += quest.IsComplreted() ? 1 : 0;
            // A target of zero or less counts as met, which also keeps it out of the division.
            sum += quest.targetNumber > 0
                       ? std::clamp(float(quest.counter) / float(quest.targetNumber), 0.0f, 1.0f)
                       : 1.0f;
        }
        progress = sum / float(pack->quests.size());
    }
    if (Text* field = missionsField.Get())
        field->SetContent(
            pack ? Localizator::Format(Localizator::Get("finish_missions"),
                                       {std::to_string(ProfileManager::GetCompletedQuestsPack()),
                                        std::to_string(done), std::to_string(pack->quests.size())})
                 : Localizator::Get("missions_max_level"));
    if (Bar* bar = missionsBar.Get())
        bar->setValue(progress);
}

void FinishUI::showBestScore() {
    if (Text* best = BestScoreField.Get())
        best->SetContent(Localizator::Format(Localizator::Get("best_score"),
                                             std::to_string(ProfileManager::GetHighScore())));
}

void FinishUI::Show() {
    FinishUI* screen = Instance->Get();
    if (!screen)
        return;
    // Two ends of one run (the owed advert's reward and its wait giving up) must not pay it twice.
    if (GameManager::GameState() != GameState::Playing) {
        Log::Warning("FinishUI: no run is being played; the finish screen stays closed");
        return;
    }
    screen->open();
}

void FinishUI::open() {
    takenScore = ScoreController::Score();
    takenCoins = ScoreController::Coins();
    // The run's end stores a beaten best at once: compared with the best from before it.
    newBest = takenScore > 0 && takenScore > ProfileManager::GetHighScore();
    // Once the state has left Playing, a second Show() for the same run stops at its guard.
    GameManager::OnFinishPlaying();
    show();
    currentScore = 0;
    currentCoins = 0;
    showFigures();
    showBestScore();
    showMissions();
    if (GameObject* mark = newBestMark.Get())
        mark->SetActive(newBest);
    // A count-up still running would advance the same two counters alongside the new one.
    scoreAnimationCor.Stop();
    scoreAnimationCor = StartRoutine(showResult());
    // The whole amount is credited here, not as the counter climbs, so leaving the screen early
    // costs the player nothing.
    ProfileManager::AddMoney(takenCoins, MoneyType::Soft);
    ProfileManager::UpdatePlayerScore(takenScore);
    if (CanvasGroup* group = cnvGroup.Get())
        group->Interactable = true;
    if (Button* button = doubleRewardButton.Get())
        button->Interactable = true;
}

void FinishUI::showFigures() {
    if (Text* field = scoreField.Get())
        field->SetContent(std::to_string(currentScore));
    if (Text* field = coinsField.Get())
        field->SetContent(std::to_string(currentCoins));
}

// Rounding the step up keeps it at 1 or more for any open gap: 5 coins / 20 would truncate to 0
// and the loop would never end. For 130 coins the step is 7, and the 19th frame is clamped from
// 133 to 130.
Routine FinishUI::showResult() {
    co_await WaitForSeconds(CountUpDelay);
    auto stepOf = [](int target, int current) {
        return static_cast<int>(std::ceil(static_cast<double>(target - current) / CountUpSteps));
    };
    // Both steps are fixed before the loop; taken anew each frame they would shrink with the gap
    // and stretch the count past its 20 frames.
    const int stepScore = stepOf(takenScore, currentScore);
    const int stepCoins = stepOf(takenCoins, currentCoins);
    while (currentScore < takenScore || currentCoins < takenCoins) {
        // In 64 bits: a step added to a figure near the int limit must not wrap before the clamp.
        currentScore =
            static_cast<int>(std::clamp<int64_t>(int64_t(currentScore) + stepScore, 0, takenScore));
        currentCoins =
            static_cast<int>(std::clamp<int64_t>(int64_t(currentCoins) + stepCoins, 0, takenCoins));
        showFigures();
        co_await NextFrame{};
    }
}

// The group and the button are switched off separately: unblock() or onWatch() gives the group
// back, while the button stays off until open() runs again.
void FinishUI::onClick_DoubleReward() {
    if (CanvasGroup* group = cnvGroup.Get())
        group->Interactable = false;
    if (Button* button = doubleRewardButton.Get())
        button->Interactable = false;
    // The doubling is paid whenever the advert finishes; the screen counts it up only while it still
    // shows this run's result.
    AdvController::ShowRewardedAd(AdvController::BoundToRun(
                                      [self = Self<FinishUI>()] {
                                          if (FinishUI* screen = self.Get())
                                              screen->onWatch();
                                      },
                                      [coins = takenCoins] { payDoubling(coins); }),
                                  "finish_x2");
    StartRoutine(unblock());
}

void FinishUI::payDoubling(int coins) {
    ProfileManager::AddMoney(coins, MoneyType::Soft);
    QuestsManager::Trigger(QuestType::CollectCoins, coins, 0);
}

// Gives the controls back even if the advert never reports its end, so the player can still leave
// the screen.
Routine FinishUI::unblock() {
    co_await WaitForSeconds(DoubleRewardBlockSeconds);
    if (CanvasGroup* group = cnvGroup.Get())
        group->Interactable = true;
}

void FinishUI::onWatch() {
    scoreAnimationCor.Stop();
    if (CanvasGroup* group = cnvGroup.Get())
        group->Interactable = true;
    // Changes only the shown target, since payDoubling() does the crediting. Doubling in 64 bits
    // and capping at INT32_MAX keeps a huge sum from overflowing.
    takenCoins = static_cast<int>(std::min<int64_t>(int64_t(takenCoins) * 2, INT32_MAX));
    // Goes on from the figures now on screen: with 130 already counted, the coins climb from 130
    // to 260 and a finished score stays put.
    scoreAnimationCor = StartRoutine(showResult());
}

void FinishUI::onClick_Play() {
    hide();
    // Set ahead of the reset because MenuUI reads it on entering the Menu state; onClick_Garage()
    // leaves it alone, so the player stays in the menu.
    MenuUI::Restart = true;
    GameManager::ResetGameScene();
    QualityManager::updateDeathEffect(false);
}

void FinishUI::onClick_Garage() {
    hide();
    GameManager::ResetGameScene();
    QualityManager::updateDeathEffect(false);
}

} // namespace wr
