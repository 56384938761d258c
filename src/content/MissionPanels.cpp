/*
 * Builds the mission lists of the garage and the pause screen and the mission-complete popup,
 * taking their places from the "Missions" member of the UI layout asset. The from_json overloads
 * turn that member into a MissionPanelsLayout through the field tables, and each Build function
 * fetches the result through layout(). Both lists come from one helper, so they differ only in
 * their layout data and in what stands around them. The builders create the objects and hand
 * references to them to QuestsUI, QuestCompleteUI and PanelUI; mission texts and the icons'
 * sprites are not set here, apart from the pack emblem's.
 */
#include "content/MissionPanels.h"

#include <string>

#include "content/UIParts.h"
#include "engine/UI.h"
#include "engine/data/GlmJson.h"
#include "engine/data/Record.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/RequiredAsset.h"
#include "game/ui/QuestCompleteUI.h"
#include "game/ui/QuestsUI.h"

namespace wr::content {

namespace {

// Above the run screens (3) and the dialogs (5), below the advert screens (10): a completion shows
// over whatever screen the report came from.
constexpr int popupCanvasOrder = 7;

using List = MissionPanelsLayout::List;
using Popup = MissionPanelsLayout::Popup;
using GaragePanel = MissionPanelsLayout::GaragePanel;

// The strings are the member names in the JSON. Each one is listed as required, even Rows,
// RowSpacing and SkipLine, which have defaults in the struct.
constexpr auto listFields = data::Fields<List>(
    "A mission list", data::Required("Frame", &List::Frame), data::Required("Title", &List::Title),
    data::Required("FirstRow", &List::FirstRow), data::Required("RowSpacing", &List::RowSpacing),
    data::Required("Rows", &List::Rows), data::Required("Icon", &List::Icon),
    data::Required("Body", &List::Body), data::Required("MaxLevel", &List::MaxLevel),
    data::Required("SkipLine", &List::SkipLine));
constexpr auto garagePanelFields = data::Fields<GaragePanel>(
    "The garage's mission panel", data::Required("Open", &GaragePanel::Open),
    data::Required("Backdrop", &GaragePanel::Backdrop), data::Required("Missions", &GaragePanel::Missions),
    data::Required("Close", &GaragePanel::Close));
constexpr auto popupFields = data::Fields<Popup>(
    "The mission popup", data::Required("Frame", &Popup::Frame), data::Required("Icon", &Popup::Icon),
    data::Required("Emblem", &Popup::Emblem), data::Required("Heading", &Popup::Heading),
    data::Required("Message", &Popup::Message));
constexpr auto layoutFields =
    data::Fields<MissionPanelsLayout>("Missions", data::Required("Garage", &MissionPanelsLayout::Garage),
                                      data::Required("Pause", &MissionPanelsLayout::Pause),
                                      data::Required("Complete", &MissionPanelsLayout::Complete));

// Asks for the asset at UiLayout's own path but as a MissionPanelsLayout, so one JSON file serves
// both types and this one takes just its "Missions" member.
const MissionPanelsLayout& layout() {
    return *RequireAsset<MissionPanelsLayout>(UiLayout::Path);
}

// Creates an image that is no raycast target, so that it doesn't catch clicks meant for what lies
// beneath it. The sprite is left to the caller or the UI component.
Image& addIcon(GameObject& parent, std::string name, const UiLayout::Place& place) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    place.ApplyTo(AddUIElement(object));
    Image& image = object.AddComponent<Image>();
    image.RaycastTarget = false;
    return image;
}

// The QuestsUI sits on the frame itself, so Object() of the returned list is the frame, and
// children added to it are placed inside the frame.
QuestsUI& buildList(GameObject& parent, const List& list) {
    GameObject& frame = AddBox(parent, "Missions", list.Frame);
    QuestsUI& ui = frame.AddComponent<QuestsUI>();
    ui.skipLine = list.SkipLine;
    ui.titleField = AddLabel(frame, "Title", list.Title, TextAnchor::MiddleLeft).Self<Text>();
    for (int i = 0; i < list.Rows; ++i) {
        GameObject& row = GameObject::Create("Mission" + std::to_string(i), &frame.GetTransform());
        // A copy, shifted anew from the first row for each index: with FirstRow at y = 100 and
        // RowSpacing 40, rows 0, 1 and 2 land at 100, 140 and 180. With Rows at 0 the loop adds
        // nothing and questsRows stays empty.
        UiLayout::Place place = list.FirstRow;
        place.Position.y += list.RowSpacing * float(i);
        place.ApplyTo(AddUIElement(row));
        QuestRowUI rowUI;
        rowUI.icon = addIcon(row, "Icon", list.Icon).Self<Image>();
        Text& body = AddLabel(row, "Body", list.Body, TextAnchor::MiddleLeft);
        body.Bold = false;
        body.Wrap = true;
        rowUI.body = body.Self<Text>();
        ui.questsRows.push_back(rowUI);
    }
    Text& marker = AddLabel(frame, "MaxLevel", list.MaxLevel, TextAnchor::MiddleCenter);
    marker.Wrap = true;
    TranslateText(marker, "missions_max_level");
    // The handle is to the marker's whole object, unlike titleField, which refers to the Text
    // component.
    ui.maxLevel = marker.Object().Handle();
    return ui;
}

} // namespace

void from_json(const data::Json& j, MissionPanelsLayout::List& list) {
    data::ReadFields(j, list, listFields);
    // Zero is accepted and gives a list without rows.
    if (list.Rows < 0)
        throw data::DataError("Rows", "must not be negative");
}

void from_json(const data::Json& j, MissionPanelsLayout::GaragePanel& panel) {
    data::ReadFields(j, panel, garagePanelFields);
}

void from_json(const data::Json& j, MissionPanelsLayout::Popup& popup) {
    data::ReadFields(j, popup, popupFields);
}

void from_json(const data::Json& j, MissionPanelsLayout& panels) {
    // Checked outside the try block, since this error already names "Missions" and would otherwise
    // get that name a second time.
    if (!j.is_object() || !j.contains("Missions"))
        throw data::DataError("Missions", "is missing");
    try {
        data::ReadFields(j.at("Missions"), panels, layoutFields);
    } catch (const data::DataError& e) {
        // Errors from the nested reads know only their place inside the member; this adds the
        // enclosing name, so that a bad "Rows" is reported as lying under "Missions".
        throw e.Under("Missions");
    }
}

QuestsUI& BuildGarageMissions(GameObject& garageContent) {
    const GaragePanel& garage = layout().Garage;
    GameObject* content = nullptr;
    // AddPanel sets content, which is dereferenced right after. The panel hangs under the root of
    // the garage's hierarchy, while the button that opens it hangs under garageContent.
    PanelUI& panel = AddPanel(garageContent.GetTransform().Root().Object(), "MissionsPanel", content);
    content->AddComponent<Modal>();
    // The backdrop covers the garage, so that its buttons take no clicks while the list is open.
    content->AddComponent<Image>().Color = garage.Backdrop;
    QuestsUI& list = buildList(*content, garage.Missions);

    // The click handlers outlive this function, so they capture a Ref and look the panel up on
    // each click; if it is gone, the click does nothing.
    const Ref<PanelUI> panelRef = panel.Self<PanelUI>();
    Button& close = AddButton(list.Object(), "CloseMissionsButton", "missions_close", garage.Close);
    close.Keys = {"Escape"};
    close.Hold(close.OnClick.Subscribe([panelRef] {
        if (PanelUI* target = panelRef.Get())
            target->hide();
    }));
    Button& open = AddButton(garageContent, "MissionsButton", "missions", garage.Open);
    open.Keys = {"M"};
    open.Hold(open.OnClick.Subscribe([panelRef] {
        if (PanelUI* target = panelRef.Get())
            target->show();
    }));
    return list;
}

QuestsUI& BuildPauseMissions(GameObject& pauseContent) {
    return buildList(pauseContent, layout().Pause);
}

void BuildMissionPopup() {
    const Popup& popup = layout().Complete;
    GameObject& canvasObject = GameObject::Create("MissionPopupCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = popupCanvasOrder;

    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvasObject, "QuestCompletePanel", content);
    GameObject& frame = AddBox(*content, "Frame", popup.Frame);
    // A toast: it takes no pointers, so the screen below stays usable while it shows.
    frame.GetComponent<Image>()->RaycastTarget = false;
    Image& icon = addIcon(frame, "Icon", popup.Icon);
    Image& emblem = addIcon(frame, "PackEmblem", popup.Emblem);
    emblem.Sprite = "mission_pack";
    // Starts hidden, so that the mission's icon shows alone until QuestCompleteUI, which gets this
    // object as iconComplete, turns the emblem on.
    emblem.Object().SetActive(false);
    TranslateText(AddLabel(frame, "Heading", popup.Heading, TextAnchor::MiddleLeft), "mission_done");
    Text& message = AddLabel(frame, "Message", popup.Message, TextAnchor::MiddleLeft);
    message.Bold = false;
    message.Wrap = true;

    QuestCompleteUI& ui = panel.Object().AddComponent<QuestCompleteUI>();
    ui.message = message.Self<Text>();
    ui.icon = icon.Self<Image>();
    ui.iconComplete = emblem.Object().Handle();
}

} // namespace wr::content
