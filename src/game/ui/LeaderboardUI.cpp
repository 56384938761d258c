/*
 * Fills the leaderboard panel in two steps. OnEnable hides old rows and messages, shows the
 * loading sign and sends the request; a callback later ends in showLoaded or showError, both of
 * which take the loading sign away. A player who is not signed in gets the error at once, without
 * a request.
 */
#include "game/ui/LeaderboardUI.h"

#include "engine/Log.h"
#include "game/online/AuthController.h"

namespace wr {

namespace {
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* target = object.Get())
        target->SetActive(active);
}
} // namespace

void LeaderboardUI::OnEnable() {
    for (const Ref<LeaderboardRowUI>& row : rowsUI)
        if (LeaderboardRowUI* widget = row.Get())
            widget->Object().SetActive(false);
    setActive(loadingErrorText, false);
    setActive(emptyText, false);
    setActive(loadingProcess, true);
    IGameBackend& backend = *GameBackend::Instance;
    if (!backend.IsSignedIn()) {
        showError();
        Log::Error("Not logged in");
        return;
    }
    // An answer after the panel was closed still fills the rows; one after it is gone is dropped.
    Ref<LeaderboardUI> self = Self<LeaderboardUI>();
    // The callbacks hold a Ref and resolve it when the answer arrives, since a plain this could
    // dangle by then.
    backend.GetLeaderboardAroundPlayer(
        Statistic, MaxResults,
        [self](const std::vector<LeaderboardEntry>& entries) {
            if (LeaderboardUI* ui = self.Get())
                ui->showLoaded(entries);
        },
        [self](const BackendError& error) {
            if (LeaderboardUI* ui = self.Get())
                ui->showError();
            Log::Error(error.Report);
        });
}

void LeaderboardUI::showError() {
    setActive(loadingErrorText, true);
    setActive(loadingProcess, false);
}

void LeaderboardUI::showLoaded(const std::vector<LeaderboardEntry>& entries) {
    setActive(loadingProcess, false);
    setActive(emptyText, entries.empty());
    const std::string& own = AuthController::BackendPlayerId;
    // Entries beyond the widgets are dropped, and widgets beyond the entries stay hidden as
    // OnEnable left them. An unset widget loses its entry; later entries keep their places.
    for (size_t i = 0; i < entries.size() && i < rowsUI.size(); ++i) {
        LeaderboardRowUI* row = rowsUI[i].Get();
        if (!row)
            continue;
        row->Fill(entries[i], entries[i].PlayerId == own ? HighlightColor : RowColor);
        row->Object().SetActive(true);
    }
}

} // namespace wr
