/*
 * Assembles the leaderboard from UI objects and hands LeaderboardUI its rows and the objects for
 * the loading, error and empty states; no scores are fetched here. The panel has to be made first,
 * because AddPanel supplies the content object that the other parts hang from and both buttons act
 * on the panel. The open button is the exception: it sits under the garage content, outside the
 * panel it shows.
 */
#include "content/LeaderboardPanel.h"

#include <string>

#include "content/UIParts.h"
#include "engine/UI.h"
#include "game/presentation/PanelUI.h"
#include "game/ui/LeaderboardRowUI.h"
#include "game/ui/LeaderboardUI.h"

namespace wr::content {

namespace {

Text& addColumn(GameObject& row, const char* name, const UiLayout::Label& layout, TextAnchor align) {
    Text& text = AddLabel(row, name, layout, align);
    text.Bold = false;
    return text;
}

} // namespace

void BuildLeaderboardPanel(GameObject& canvas, GameObject& garageContent,
                           const UiLayout::LeaderboardLayout& layout) {
    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvas, "LeaderboardPanel", content);
    content->AddComponent<Modal>();
    // The backdrop covers the garage, so that its buttons take no clicks while the board is open.
    Image& backdrop = content->AddComponent<Image>();
    backdrop.Color = layout.BackdropColor;

    GameObject& frame = GameObject::Create("Frame", &content->GetTransform());
    layout.Frame.ApplyTo(AddUIElement(frame));
    Image& frameImage = frame.AddComponent<Image>();
    frameImage.Sprite = "rounded";
    frameImage.Color = layout.FrameColor;
    frameImage.CornerRadius = layout.FrameCornerRadius;
    TranslateText(AddLabel(frame, "Title", layout.Title, TextAnchor::MiddleCenter), "leaderboard_title");

    LeaderboardUI& board = content->AddComponent<LeaderboardUI>();
    for (int i = 0; i < layout.Rows; ++i) {
        GameObject& row = GameObject::Create("Row" + std::to_string(i), &frame.GetTransform());
        UiLayout::Place place = layout.FirstRow;
        // Works on a copy, so the layout itself stays unchanged. With a spacing of -40, row 0
        // keeps the first place and row 2 gets a y that is 80 less.
        place.Position.y += layout.RowSpacing * float(i);
        place.ApplyTo(AddUIElement(row));
        LeaderboardRowUI& rowUI = row.AddComponent<LeaderboardRowUI>();
        rowUI.place = addColumn(row, "Place", layout.PlaceColumn, TextAnchor::MiddleLeft).Self<Text>();
        rowUI.playername = addColumn(row, "Name", layout.NameColumn, TextAnchor::MiddleLeft).Self<Text>();
        rowUI.score = addColumn(row, "Score", layout.ScoreColumn, TextAnchor::MiddleRight).Self<Text>();
        // A row stays inactive until it has an entry, so no blank lines show at first.
        row.SetActive(false);
        board.rowsUI.push_back(rowUI.Self<LeaderboardRowUI>());
    }
    Text& loading = AddLabel(frame, "Loading", layout.Loading, TextAnchor::MiddleCenter);
    TranslateText(loading, "leaderboard_loading");
    Text& error = AddLabel(frame, "LoadingError", layout.Error, TextAnchor::MiddleCenter);
    TranslateText(error, "leaderboard_error");
    // Uses the loading text's layout, so both messages share one spot. This one starts switched
    // off to keep them from overlapping.
    Text& empty = AddLabel(frame, "NoScores", layout.Loading, TextAnchor::MiddleCenter);
    TranslateText(empty, "leaderboard_empty");
    empty.Object().SetActive(false);
    board.emptyText = empty.Object().Handle();
    board.loadingProcess = loading.Object().Handle();
    board.loadingErrorText = error.Object().Handle();

    Button& close = AddButton(frame, "CloseButton", "leaderboard_close", layout.Close);
    close.Keys = {"Escape"};
    // Both handlers look the panel up again on each click, so a click does nothing once the
    // reference gives null.
    Ref<PanelUI> panelRef = panel.Self<PanelUI>();
    close.Hold(close.OnClick.Subscribe([panelRef] {
        if (PanelUI* target = panelRef.Get())
            target->hide();
    }));
    Button& open = AddButton(garageContent, "LeaderboardButton", "leaderboard", layout.Open);
    open.Keys = {"L"};
    open.Hold(open.OnClick.Subscribe([panelRef] {
        if (PanelUI* target = panelRef.Get())
            target->show();
    }));
}

} // namespace wr::content
