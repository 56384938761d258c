#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "platform/Advertising.h"

namespace wr {

class PanelUI;
class Text;

// The full-screen card on which the local advertising service shows an advert: a count-down of the
// advert's length and a close control. While an advert is on the card the game's time is stopped (the
// card holds a TimeStop, so a pause or a shop visit under it keeps its own) and the advert counts down in
// real time. Run to its end the advert ends watched; closed before, it is skipped. While the card lives
// it is the presenter of the running world's LocalAdvertising.
class AdvertCard : public Component {
public:
    // The advert card; null while none is awake.
    static inline PerWorld<Ref<AdvertCard>> Instance{};
    // Set in the scene: the card's panel and its count-down label.
    Ref<PanelUI> panel;
    Ref<Text> Countdown;

    // An advert is on the card.
    bool IsPlaying() const { return playing; }
    // Real seconds the advert still runs.
    double Remaining() const { return remaining; }

    // Bound to the close control.
    void onClick_close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void present(AdvertPlayback advert);
    void end(bool watched);
    void showRemaining();

    AdvertPlayback playback;
    double remaining = 0;
    bool playing = false;
    int shownSeconds = -1;
    TimeStop frozen;
    EventToken languageToken;
};

} // namespace wr
