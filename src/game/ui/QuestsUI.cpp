/*
 * Builds the texts and icons of missions and keeps the live lists up to date. Each list registers
 * itself in Instances on Awake, and every redraw ends in refresh, whether it comes from an event,
 * from Start or from the static Refresh. The static text and icon helpers hold no state, so other
 * widgets can use them without a list.
 */
#include "game/ui/QuestsUI.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/UI.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/ConfigError.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"

namespace wr {

namespace {

// Progress colours of a row: complete, in progress.
constexpr std::string_view CompleteFormat = "{0}{3}<color=#32AD47>{1}/{2}</color>";
constexpr std::string_view ProgressFormat = "{0}{3}<color=#FF7900>{1}/{2}</color>";

} // namespace

std::string QuestsUI::QuestText(const QuestData& quest) {
    std::string text = Localizator::Get(ToString(quest.type));
    text = Localizator::Format(text, "{number}", std::to_string(quest.targetNumber));
    if (!quest.stringValue.empty())
        text = Localizator::Format(text, "{string}", Localizator::Get(quest.stringValue));
    else if (quest.type == QuestType::CollectBonuses)
        text = Localizator::Format(text, "{string}", Localizator::Get("bonuses"));
    // The condition is stored as the suffix of a translation key: a value of "x" is looked up as
    // "under_x".
    if (!quest.under.empty())
        text += " " + Localizator::Get("under") + " " + Localizator::Get("under_" + quest.under);
    if (quest.singleGame)
        text += " " + Localizator::Get("in_single_game");
    return text;
}

std::string QuestsUI::BodyText(const QuestData& quest, bool skipLine) {
    // The placeholders are filled by position: {0} text, {1} counter, {2} target, {3} separator. A
    // mission at 3 of 10 with skipLine off gives its text, a space and an orange 3/10; at 10 of 10
    // the green format is taken.
    return Localizator::Format(quest.counter == quest.targetNumber ? CompleteFormat : ProgressFormat,
                               {QuestText(quest), std::to_string(quest.counter),
                                std::to_string(quest.targetNumber), skipLine ? "\n" : " "});
}

const std::string* QuestsUI::QuestIcon(const QuestData& quest) {
    try {
        return quest.GetIcon();
    } catch (const ConfigError& e) {
        Log::Error(std::string("Mission icon: ") + e.what());
        return nullptr;
    }
}

void QuestsUI::Refresh() {
    // A redraw may not add or remove lists, but go over a copy all the same.
    const std::vector<Ref<QuestsUI>> lists = Instances.Get();
    for (const Ref<QuestsUI>& list : lists)
        if (QuestsUI* ui = list.Get())
            ui->refresh();
}

void QuestsUI::Awake() {
    Instances->push_back(Self<QuestsUI>());
    questsToken = QuestsManager::OnQuestsChanged.Subscribe([this] { refresh(); });
}

void QuestsUI::Start() {
    refresh();
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { refresh(); });
}

void QuestsUI::OnDestroy() {
    languageToken.Reset();
    questsToken.Reset();
    auto& lists = Instances.Get();
    // Entries whose list is already gone are dropped together with this one.
    std::erase_if(lists, [this](const Ref<QuestsUI>& list) { return !list.Get() || list.Get() == this; });
}

void QuestsUI::refresh() {
    // Without profile data neither the level nor the pack is asked for: the title shows 0 and pack
    // stays null.
    const bool loaded = ProfileManager::Data() != nullptr;
    if (Text* title = titleField.Get())
        title->SetContent(
            Localizator::Format(Localizator::Get("mission_title"),
                                std::to_string(loaded ? ProfileManager::GetCompletedQuestsPack() : 0)));
    const QuestsLevel* pack = loaded ? ProfileManager::GetActiveQuests() : nullptr;
    for (size_t i = 0; i < questsRows.size(); ++i) {
        Text* body = questsRows[i].body.Get();
        GameObject* row =
            body && body->GetTransform().Parent() ? &body->GetTransform().Parent()->Object() : nullptr;
        // This also guards the indexing below: with three rows and a pack of two missions, the
        // third row is hidden and skipped. Missions beyond the last row are not drawn.
        const bool shown = pack && i < pack->quests.size();
        if (row)
            row->SetActive(shown);
        if (!shown)
            continue;
        const QuestData& quest = pack->quests[i];
        if (Image* icon = questsRows[i].icon.Get()) {
            const std::string* sprite = QuestIcon(quest);
            icon->Sprite = sprite ? *sprite : std::string();
            icon->SetEnabled(sprite != nullptr);
        }
        if (body)
            body->SetContent(BodyText(quest, skipLine));
    }
    if (GameObject* marker = maxLevel.Get())
        marker->SetActive(pack == nullptr);
}

} // namespace wr
