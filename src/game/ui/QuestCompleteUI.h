#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/profile/QuestData.h"

namespace wr {

class Image;
class PanelUI;
class Text;

// The popup that announces a completed mission (its icon and text) or a completed pack (the pack
// emblem and "mission_complete") for 2 seconds of real time, so it also closes while the game is paused.
class QuestCompleteUI : public Component {
public:
    // Real seconds the popup stays open.
    static constexpr double ShowSeconds = 2.0;

    static inline PerWorld<Ref<QuestCompleteUI>> Instance{};

    // Set in the scene.
    Ref<Text> message;
    Ref<Image> icon;
    Ref<GameObject> iconComplete;

    // Announces one completed mission; does nothing without a popup.
    static void Show(const QuestData& quest);
    // Announces a completed pack; does nothing without a popup.
    static void Show();

    // The popup is open (or opening).
    bool IsShowing() const;

    void Awake() override;

private:
    void open();
    Routine closeLater();

    // The panel on this object, fetched when the component is created.
    Ref<PanelUI> panel;
    EventToken questToken, packToken;
};

} // namespace wr
