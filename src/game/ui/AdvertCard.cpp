/*
 * Shows an advert with game time stopped and reports whether it ran to its end or was cut short.
 * Awake registers the card as the local service's presenter, present starts the count-down and
 * Update runs it down. Time-out, the close control, replacement and destruction all finish through
 * end, which does nothing when no advert is playing.
 */
#include "game/ui/AdvertCard.h"

#include <cmath>
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/Localizator.h"

namespace wr {

namespace {
LocalAdvertising* localService() {
    // Gives null when the running service is of another type; the card then registers no
    // presenter.
    return dynamic_cast<LocalAdvertising*>(&*Advertising::Instance);
}
} // namespace

void AdvertCard::Awake() {
    Instance = Self<AdvertCard>();
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] {
        if (!playing)
            return;
        // No count equals -1, so showRemaining rewrites the label in the new language even though
        // the second has not changed.
        shownSeconds = -1;
        showRemaining();
    });
    if (LocalAdvertising* service = localService()) {
        // The presenter holds a handle in place of this, so it can outlast the card; an advert
        // that arrives then is reported as watched at once.
        Ref<AdvertCard> self = Self<AdvertCard>();
        service->SetPresenter([self](AdvertPlayback advert) {
            if (AdvertCard* card = self.Get())
                card->present(std::move(advert));
            else if (advert.End)
                advert.End(true);
        });
    }
}

void AdvertCard::OnDestroy() {
    if (LocalAdvertising* service = localService())
        service->SetPresenter(nullptr);
    // An advert on screen ends with the card.
    end(false);
}

void AdvertCard::present(AdvertPlayback advert) {
    // A second advert replaces the first, which counts as closed.
    end(false);
    playback = std::move(advert);
    remaining = playback.Length;
    playing = true;
    // The game stands still under the advert; its own length runs in real time.
    frozen = Time::Stop();
    shownSeconds = -1;
    showRemaining();
    if (PanelUI* p = panel.Get())
        p->show();
}

void AdvertCard::Update() {
    if (!playing)
        return;
    remaining -= Time::UnscaledDeltaTime();
    if (remaining <= 0) {
        end(true);
        return;
    }
    showRemaining();
}

void AdvertCard::onClick_close() {
    end(false);
}

void AdvertCard::end(bool watched) {
    if (!playing)
        return;
    playing = false;
    remaining = 0;
    frozen.Release();
    if (PanelUI* p = panel.Get())
        p->hide();
    if (auto done = std::move(playback.End))
        done(watched);
    playback = {};
}

void AdvertCard::showRemaining() {
    // Rounded up, so 4.2 seconds left shows 5 and 0 appears only when the time is used up. The
    // comparison below limits label updates to about one per second.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining)));
    if (seconds == shownSeconds)
        return;
    shownSeconds = seconds;
    if (Text* label = Countdown.Get())
        label->SetContent(Localizator::Format(Localizator::Get("advert_countdown"), std::to_string(seconds)));
}

} // namespace wr
