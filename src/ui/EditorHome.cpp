/*
 * Keeps one tool view active at a time. Opening picks the first view and a tab change picks by
 * index, and both apply the choice through UpdatePages. Activation pauses the game and
 * deactivation resumes it.
 */
#include "ui/EditorHome.h"

#include <string>

#include "framework/managers/GameManager.h"
#include "platform/core/Log.h"

namespace Game::Scripts::UI {

using VorletGame::Managers::GameManager;

void EditorHome::OnActivate() {
    if (views.empty())
        platform::Log::Error("EditorHome: no tool views are set");
    else
        activeView = views.front().view;
    GameManager::Instance()->PauseGame();
    UpdatePages();
}

void EditorHome::OnDeactivate() { GameManager::Instance()->ResumeGame(); }

void EditorHome::OnPageChange(int index) {
    if (index < 0 || index >= static_cast<int>(views.size())) {
        platform::Log::Warning("EditorHome: there is no tool view " + std::to_string(index));
        return;
    }
    activeView = views[static_cast<size_t>(index)].view;
    UpdatePages();
}

void EditorHome::UpdatePages() {
    // Every view goes off before the chosen one goes on, so the previous tab need not be
    // remembered.
    for (Page& page : views)
        if (auto* v = page.view.Get()) v->SetActive(false);
    if (auto* v = activeView.Get()) v->SetActive(true);
}

}  // namespace Game::Scripts::UI
