#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/profile/QuestData.h"

namespace wr {

class Image;
class Text;

// One line of a mission list: the mission's icon and its text with the progress. The body's parent
// object is the whole row, hidden when the pack has no mission for it.
struct QuestRowUI {
    Ref<Image> icon;
    Ref<Text> body;
};

// A list of the active pack's missions with their progress under a title with the mission level; with
// no active pack every row is hidden and the maximum-level marker shows. Any number may be live at once
// (the garage, the pause screen); each redraws when it starts, when the language changes and whenever
// Refresh is called.
class QuestsUI : public Component {
public:
    // Set in the scene.
    Ref<Text> titleField;
    std::vector<QuestRowUI> questsRows;
    Ref<GameObject> maxLevel;
    // The progress on a line of its own under the mission text, instead of after it.
    bool skipLine = false;

    // The live lists.
    static inline PerWorld<std::vector<Ref<QuestsUI>>> Instances{};

    // Redraws every live list.
    static void Refresh();

    // The mission's text in the current language: its kind's template with "{number}" and "{string}"
    // filled in, then its power-up condition and "in one run" when it has them.
    static std::string QuestText(const QuestData& quest);
    // A row's body: the mission text, a space (or a line break with skipLine) and the progress
    // "counter/target", green when complete, orange while in progress.
    static std::string BodyText(const QuestData& quest, bool skipLine);
    // The mission's icon (GetIcon), or null when it has none or the configuration lacks it: then the
    // configuration's error is logged and the mission shows without an icon.
    static const std::string* QuestIcon(const QuestData& quest);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void refresh();

    EventToken languageToken, questsToken;
};

} // namespace wr
