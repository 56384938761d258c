/*
 * Funnels the four public state calls through set(), so subscribers to the event already read the
 * new state and the new period.
 */
#include "game/state/GameManager.h"

namespace wr {

void GameManager::set(wr::GameState value) {
    state = value;
    period = period.Get() + 1;
    OnChangeGameState.Raise(value);
}

void GameManager::OnOpenMenu() {
    set(wr::GameState::Menu);
}
void GameManager::OnStartPlaying() {
    set(wr::GameState::Playing);
}
void GameManager::OnFinishPlaying() {
    set(wr::GameState::Finish);
}
void GameManager::ResetGameScene() {
    set(wr::GameState::Menu);
}

} // namespace wr
