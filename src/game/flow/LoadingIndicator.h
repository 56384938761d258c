#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Bar;
class Text;

// The loading screen's progress bar: fills a horizontal bar (and writes a percentage) with the share
// of the boot done so far. Each loading scene covers its own stretch of the bar: its background load
// and, in the initialization scene, sign-in, the profile and the object pools, each an equal part.
// The bar moves toward that share smoothly and never back.
class LoadingIndicator : public Component {
public:
    // Set in the scene: the bar whose handle shows the share (may be unset) and the percentage text (may
    // be unset).
    Ref<wr::Bar> ProgressBar;
    Ref<Text> Percent;
    // Set in the scene: the stretch of the whole boot this scene covers, 0 to 1.
    float From = 0;
    float To = 1;
    // Set in the scene: sign-in, the profile and the pools count toward this scene's stretch.
    bool CountsServices = false;

    // The share of this scene's work done, 0 to 1.
    float SceneShare() const;
    // What the bar shows, 0 to 1.
    float Shown() const { return shown; }

    void Awake() override;
    void Update() override;

private:
    void show();
    float shown = 0;
    int shownPercent = -1;
};

} // namespace wr
