// The developer panel's login page: a keypad enters digits shown as "*", okay checks them against
// the developer code's hash from the deployment settings. The game is paused while it is open.
// The slow hash check runs on a worker thread and its answer is taken a fixed number of frames later
// (the same frame on every run); each wrong code in a row makes the next try wait twice as long.
#pragma once

#include <future>
#include <string>

#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class EditorPanel;

class EditorLogin : public platform::Behaviour {
public:
    // Frames between okay and its answer: longer than a hash check takes, so the frame does not wait.
    static constexpr int kCheckFrames = 20;
    // The wait after the n-th wrong code in a row: 1, 2, 4, ... seconds of real time, at most this.
    static constexpr double kMaxWaitSeconds = 60;

    // DeveloperCode::Hash() of the expected code, from the deployment settings; "" accepts no code.
    std::string passwordHash;
    std::string currentPassword;  // the digits typed so far; never shown or logged
    platform::Ref<platform::UiText> virtualPassword;
    platform::Ref<platform::UiText> promptText;        // says why a code was refused and how long to wait
    platform::Ref<platform::SceneObject> wrongEffect;  // flashed for 0.1 s of real time on a wrong code
    platform::Ref<EditorPanel> editorPanel;            // none: the panel above this page

    void OnPressedKey(const std::string& number);
    void OnRemoveButton();
    void OnOkayButton();
    // Asks the developer panel to swap to its home page.
    void OpenHomePage();

    int wrongInARow() const { return wrongInARow_; }
    // Real seconds until the keypad takes a code again (0: now).
    double secondsToWait() const;
    bool checking() const { return checking_; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    void OnFrame() override;

private:
    platform::Routine FlashWrongEffect();
    void Answer(bool right);
    void Say(const std::string& text);
    void ShowWait();
    bool Busy() const { return checking_ || secondsToWait() > 0; }

    std::future<bool> check_;
    bool checking_ = false;
    long long answerFrame_ = 0;
    int wrongInARow_ = 0;
    double waitUntil_ = 0;   // unscaled time
    int shownWait_ = -1;     // the whole seconds last shown
    bool saying_ = false;    // the prompt shows a reason instead of its own text
    std::string promptOwn_;  // the prompt's own text
};

}  // namespace Game::Scripts::UI
