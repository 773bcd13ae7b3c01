#include "ui/EditorLogin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/managers/FeedbackManager.h"
#include "framework/managers/GameManager.h"
#include "platform/core/Time.h"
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

void EditorLogin::OnDestroyed() {
    platform::DeveloperCode::Wipe(currentPassword);
    if (check_.valid()) check_.wait();  // the thread holds nothing of ours, but it ends before we do
}

double EditorLogin::secondsToWait() const {
    return std::max(0.0, waitUntil_ - platform::Time::unscaledTime());
}

void EditorLogin::Say(const std::string& text) {
    platform::UiText* prompt = promptText.Get();
    if (!prompt) prompt = virtualPassword.Get();
    if (!prompt) return;
    if (!saying_ && prompt == promptText.Get()) promptOwn_ = prompt->text;
    saying_ = true;
    prompt->text = text;
}

void EditorLogin::OnPressedKey(const std::string& number) {
    if (Busy()) return;  // the keypad waits; the prompt says how long
    if (saying_) {
        saying_ = false;
        if (platform::UiText* prompt = promptText.Get())
            prompt->text = promptOwn_;
        else if (auto* t = virtualPassword.Get())
            t->text.clear();
    }
    if (auto* t = virtualPassword.Get()) t->text += "*";
    currentPassword += number;
    FeedbackManager::Instance()->OnEnemyKill();
}

void EditorLogin::OnRemoveButton() {
    if (currentPassword.empty() || Busy()) return;
    if (auto* t = virtualPassword.Get(); t && !t->text.empty()) t->text.pop_back();
    currentPassword.pop_back();
    FeedbackManager::Instance()->OnEnemyKill();
}

void EditorLogin::OnOkayButton() {
    if (Busy()) return;
    std::string typed = currentPassword;  // a copy, so the original buffer can be wiped in place
    platform::DeveloperCode::Wipe(currentPassword);
    if (auto* t = virtualPassword.Get()) t->text.clear();
    // The hash check takes a tenth of a second on purpose; a frame must not.
    check_ = std::async(std::launch::async, [hash = passwordHash, code = typed]() mutable {
        const bool right = platform::DeveloperCode::Verify(hash, code);
        platform::DeveloperCode::Wipe(code);
        return right;
    });
    platform::DeveloperCode::Wipe(typed);
    checking_ = true;
    answerFrame_ = platform::Time::frameCount() + kCheckFrames;
    Say("Checking...");
}

void EditorLogin::OnFrame() {
    if (checking_ && platform::Time::frameCount() >= answerFrame_) {
        checking_ = false;
        Answer(check_.get());
    }
    if (!checking_ && wrongInARow_ > 0 && saying_) ShowWait();
}

void EditorLogin::Answer(bool right) {
    if (!right) {
        ++wrongInARow_;
        // A growing wait after each wrong code in a row slows guessing to a crawl; a right code ends it.
        const double wait = std::min(std::ldexp(1.0, std::min(wrongInARow_ - 1, 30)), kMaxWaitSeconds);
        waitUntil_ = platform::Time::unscaledTime() + wait;
        shownWait_ = -1;
        FeedbackManager::Instance()->OnLevelFail();
        // Real time: the page keeps game time stopped, so a game-time flash would never end.
        if (wrongEffect && isActiveAndEnabled()) StartRoutine(FlashWrongEffect());
        ShowWait();
        return;
    }
    wrongInARow_ = 0;
    waitUntil_ = 0;
    if (saying_) {
        saying_ = false;
        if (platform::UiText* prompt = promptText.Get()) prompt->text = promptOwn_;
    }
    OpenHomePage();
    FeedbackManager::Instance()->OnEnemyKill();
}

void EditorLogin::ShowWait() {
    const int left = static_cast<int>(std::ceil(secondsToWait()));
    if (left == shownWait_) return;
    shownWait_ = left;
    Say(left > 0 ? "Wrong code - wait " + std::to_string(left) + " s" : "Wrong code - try again");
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
