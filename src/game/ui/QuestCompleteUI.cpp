/*
 * Turns the mission manager's completion events into a popup that closes itself. Awake subscribes
 * to both events, each handler fills the popup through a static Show, and open shows the panel and
 * starts the timer that hides it. The static calls reach the instance that woke last, through
 * Instance.
 */
#include "game/ui/QuestCompleteUI.h"

#include <string>

#include "engine/UI.h"
#include "game/missions/QuestsManager.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/Localizator.h"
#include "game/ui/QuestsUI.h"

namespace wr {

void QuestCompleteUI::Awake() {
    Instance = Self<QuestCompleteUI>();
    if (PanelUI* own = GetComponent<PanelUI>())
        panel = own->Self<PanelUI>();
    questToken = QuestsManager::OnQuestCompleted.Subscribe([this](const QuestData& quest) {
        // With several popups alive each one receives the event, but only the one held in Instance
        // reacts; otherwise one completion would be announced once per popup and start as many
        // timers.
        if (Instance->Get() == this)
            Show(quest);
    });
    packToken = QuestsManager::OnPackCompleted.Subscribe([this] {
        if (Instance->Get() == this)
            Show();
    });
}

bool QuestCompleteUI::IsShowing() const {
    const PanelUI* p = panel.Get();
    return p && p->IsShowing();
}

void QuestCompleteUI::Show(const QuestData& quest) {
    QuestCompleteUI* popup = Instance->Get();
    if (!popup)
        return;
    // The popup is reused, so what the other kind of announcement left visible is switched off
    // before the panel opens.
    if (GameObject* emblem = popup->iconComplete.Get())
        emblem->SetActive(false);
    if (Image* image = popup->icon.Get()) {
        const std::string* sprite = QuestsUI::QuestIcon(quest);
        image->Sprite = sprite ? *sprite : std::string();
        image->Object().SetActive(sprite != nullptr);
    }
    if (Text* text = popup->message.Get())
        text->SetContent(QuestsUI::QuestText(quest));
    popup->open();
}

void QuestCompleteUI::Show() {
    QuestCompleteUI* popup = Instance->Get();
    if (!popup)
        return;
    if (Image* image = popup->icon.Get())
        image->Object().SetActive(false);
    if (GameObject* emblem = popup->iconComplete.Get())
        emblem->SetActive(true);
    if (Text* text = popup->message.Get())
        text->SetContent(Localizator::Get("mission_complete"));
    popup->open();
}

void QuestCompleteUI::open() {
    if (PanelUI* p = panel.Get())
        p->show();
    // Each announcement closes the popup 2 s after it was made, whatever came since.
    StartRoutine(closeLater());
}

Routine QuestCompleteUI::closeLater() {
    co_await WaitForSecondsRealtime(ShowSeconds);
    if (PanelUI* p = panel.Get())
        p->hide();
}

} // namespace wr
