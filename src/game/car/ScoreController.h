#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

class CanvasGroup;
class Text;

// The run HUD's score and coin read-outs with their factor badges, on the in-run panel. It also keeps
// the last score and coin count shown, which survive the HUD and every run: the finish screen takes
// them as the run's result. Every operation is static and does nothing while no HUD exists.
class ScoreController : public Component {
public:
    // The HUD, recorded when it is created.
    static inline PerWorld<Ref<ScoreController>> Instance{};

    // The last score and coin count shown.
    static int Score() { return score.Get(); }
    static int Coins() { return coins.Get(); }

    // Set in the scene: score, score factor, coin count, coin factor, and the two factor badges
    // (shown with opacity 1, hidden with 0).
    Ref<Text> scoreField;
    Ref<Text> scoreFactor;
    Ref<Text> coinsCount;
    Ref<Text> coinsFactor;
    Ref<CanvasGroup> scoreFactorGroup;
    Ref<CanvasGroup> coinsFactorGroup;

    // Shows the score; a value equal to the stored one changes nothing.
    static void SetScore(int value);
    static void SetCoins(int value);
    // A factor below 2 hides its badge; otherwise the badge reads "x<factor>".
    static void SetScoreFactor(int factor);
    static void SetCoinsFactor(int factor);
    // Sets the trigger "Show" on the HUD's animation controller: the new-best effect.
    static void ShowBestScoreAnimation();

    void Awake() override;

private:
    static void showFactor(Text* field, CanvasGroup* group, int factor);

    static inline PerWorld<int> score{0};
    static inline PerWorld<int> coins{0};
};

} // namespace wr
