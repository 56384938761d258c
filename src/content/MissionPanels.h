#pragma once

#include "content/UiLayout.h"

namespace wr {
class GameObject;
class QuestsUI;
} // namespace wr

namespace wr::content {

// Where the mission lists and the mission-complete popup sit: the member "Missions" of the data asset
// "Data/UiLayout" (canvas units, y down, as UiLayout).
struct MissionPanelsLayout {
    // One mission list: a frame with the title at the top, the rows below it (the first at FirstRow,
    // each next one RowSpacing lower; icon and body placed inside the row) and the maximum-level marker.
    struct List {
        UiLayout::Box Frame;
        UiLayout::Label Title;
        UiLayout::Place FirstRow;
        float RowSpacing = 0;
        int Rows = 0;
        UiLayout::Place Icon;
        UiLayout::Label Body;
        UiLayout::Label MaxLevel;
        // The progress on its own line under the mission text.
        bool SkipLine = false;
    };
    // The popup: a frame with the mission's icon or the pack emblem, a heading and the message.
    struct Popup {
        UiLayout::Box Frame;
        UiLayout::Place Icon;
        UiLayout::Place Emblem;
        UiLayout::Label Heading;
        UiLayout::Label Message;
    };
    // The garage's list opens over the garage from a button and closes with its own.
    struct GaragePanel {
        UiLayout::Button Open;
        glm::vec4 Backdrop{0};
        List Missions;
        UiLayout::Button Close; // inside the list's frame
    };
    GaragePanel Garage;
    List Pause;
    Popup Complete;
};

void from_json(const data::Json& j, MissionPanelsLayout::List& list);
void from_json(const data::Json& j, MissionPanelsLayout::GaragePanel& panel);
void from_json(const data::Json& j, MissionPanelsLayout::Popup& popup);
// Reads the "Missions" member of the whole layout asset.
void from_json(const data::Json& j, MissionPanelsLayout& layout);

// The garage's mission panel on the garage's canvas, and the button under the garage's content that
// opens it (M).
QuestsUI& BuildGarageMissions(GameObject& garageContent);
// The pause screen's mission list, under the pause screen's content.
QuestsUI& BuildPauseMissions(GameObject& pauseContent);
// The mission-complete popup, on a canvas of its own above the run screens.
void BuildMissionPopup();

} // namespace wr::content
