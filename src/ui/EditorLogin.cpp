#include "ui/EditorLogin.h"

#include "framework/managers/FeedbackManager.h"
#include "framework/managers/GameManager.h"
#include "platform/services/DeveloperCode.h"
#include "ui/EditorPanel.h"

namespace Game::Scripts::UI {

using VorletGame::Managers::FeedbackManager;
using VorletGame::Managers::GameManager;

void EditorLogin::OnActivate() { GameManager::Instance()->PauseGame(); }

void EditorLogin::OnDeactivate() {
    GameManager::Instance()->ResumeGame();
    if (auto* effect = wrongEffect.Get()) effect->SetActive(false);
}

void EditorLogin::OnDestroyed() { platform::DeveloperCode::Wipe(currentPassword); }

void EditorLogin::OnPressedKey(const std::string& number) {
    if (auto* t = virtualPassword.Get()) t->text += "*";
    currentPassword += number;
    FeedbackManager::Instance()->OnEnemyKill();
}

void EditorLogin::OnRemoveButton() {
    if (currentPassword.empty()) return;
    if (auto* t = virtualPassword.Get(); t && !t->text.empty()) t->text.pop_back();
    currentPassword.pop_back();
    FeedbackManager::Instance()->OnEnemyKill();
}

void EditorLogin::OnOkayButton() {
    std::string typed = currentPassword;  // a copy, so the original buffer can be wiped in place
    platform::DeveloperCode::Wipe(currentPassword);
    if (auto* t = virtualPassword.Get()) t->text.clear();
    const bool right = platform::DeveloperCode::Verify(passwordHash, typed);
    platform::DeveloperCode::Wipe(typed);
    if (!right) {
        FeedbackManager::Instance()->OnLevelFail();
        // Real time: the page keeps game time stopped, so a game-time flash would never end.
        if (wrongEffect && isActiveAndEnabled()) StartRoutine(FlashWrongEffect());
        return;
    }
    OpenHomePage();
    FeedbackManager::Instance()->OnEnemyKill();
}

void EditorLogin::OpenHomePage() {
    EditorPanel* panel = editorPanel.Get();
    if (!panel) panel = GetComponentInParent<EditorPanel>();
    if (panel) panel->TogglePage();
}

platform::Routine EditorLogin::FlashWrongEffect() {
    if (auto* effect = wrongEffect.Get()) effect->SetActive(true);
    co_await platform::WaitSecondsRealtime(0.1f);
    if (auto* effect = wrongEffect.Get()) effect->SetActive(false);
}

}  // namespace Game::Scripts::UI
