// A headless world holding the managers the menus talk to and the menus' real scene content
// (panels, developer panel, level channels, the balloon level), with the developer code "4321".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/events/BaseSettings.h"
#include "framework/managers/FeedbackManager.h"
#include "framework/managers/GameManager.h"
#include "framework/managers/InputManager.h"
#include "framework/managers/PersistManager.h"
#include "framework/managers/SoundManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "levels/LevelManager.h"
#include "levels/LevelSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/services/DeveloperCode.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MenuContent.h"
#include "ui/MenuPanels.h"

namespace menus_test {

// The static is filled on the first call and shared by every MenuWorld in the program, so the slow
// hash is paid for once. The returned reference stays valid until the program ends.
inline const std::string& CodeHash() {
    static const std::string hash = platform::DeveloperCode::Hash("4321");  // hashing is slow on purpose
    return hash;
}

// The walk cannot be stopped early, so the !found test keeps the first match. An object with the
// right name but no T is passed over and the search goes on, whereas MenuWorld::Find settles for
// the first object of that name and gives null if it lacks the component.
template <class T>
T* FindIn(const platform::World& w, const std::string& name) {
    T* found = nullptr;
    w.ForEachObject(
        [&](platform::SceneObject& o) {
            if (!found && o.name() == name) found = o.GetComponent<T>();
        },
        true);
    return found;
}

// The constructor sets up systems, then stored settings, then managers, then the content, and runs
// the first frames. The pointers below refer to things inside w and are valid only as long as it
// lives.
struct MenuWorld {
    platform::World w;
    platform::RecordingHaptics* haptics = nullptr;
    VorletGame::Managers::GameManager* gm = nullptr;
    VorletGame::Managers::PersistManager* persist = nullptr;
    VorletGame::Managers::MenuManager* menu = nullptr;
    Game::Scripts::Levels::LevelManager* levels = nullptr;
    Game::Scripts::UI::GamePanel* game = nullptr;

    // Runs before the content is built: stored switches, deployment changes.
    explicit MenuWorld(const std::function<void(platform::World&)>& before = {}) {
        w.System<platform::InputSystem>().SetScreenSize({540, 960});
        w.System<platform::UiSystem>();
        // Recording starts before any manager exists, so haptics played during start-up are caught
        // too.
        haptics = &w.System<platform::HapticsService>().Record();
        platform::DeploymentSettings deployment;
        deployment.developerCodeHash = CodeHash();
        w.System<platform::DeploymentSystem>().Set(deployment);
        // Runs after the default deployment is set, so a caller can read it and change one field
        // while keeping the code, or replace it with an empty one to have no code at all. No
        // manager exists yet, so they all start with the caller's values.
        if (before) before(w);
        // T appears only in the result and cannot be deduced from the name, so the calls below
        // spell out operator()<T>.
        auto manager = [&]<class T>(const char* name) { return w.CreateObject(name)->AddComponent<T>(); };
        gm = manager.operator()<VorletGame::Managers::GameManager>("GameManager");
        persist = manager.operator()<VorletGame::Managers::PersistManager>("PersistManager");
        manager.operator()<VorletGame::Managers::FeedbackManager>("FeedbackManager");
        manager.operator()<VorletGame::Managers::InputManager>("InputManager");
        platform::SceneObject* sound = w.CreateObject("SoundManager");
        // Added ahead of SoundManager, so the source is already on the object when the manager
        // arrives.
        sound->AddComponent<platform::AudioSource>();
        sound->AddComponent<VorletGame::Managers::SoundManager>()->sounds = {
            {"click", w.System<platform::AudioSystem>().Find("click")}};
        menu = manager.operator()<VorletGame::Managers::MenuManager>("MenuManager");
        levels = manager.operator()<Game::Scripts::Levels::LevelManager>("LevelManager");
        platform::SceneObject* canvas = w.CreateObject("Canvas");
        game =
            w.CreateObject("GamePanel", &canvas->transform())->AddComponent<Game::Scripts::UI::GamePanel>();
        // BuildMenuContent is given nothing but the world, so the managers, the canvas and this
        // link are put in place before it runs.
        menu->gamePanel = game;
        scenes::BuildMenuContent(w);
        // Managers start, the level manager makes the level, the level loads.
        w.Step(3);
    }
    // These settings are reached through statics that outlive the world, and tests change them
    // (one sets totalLevelCount to 3). Without the reset the next test in the same program would
    // inherit the change. The body runs before w is destroyed.
    ~MenuWorld() {
        Game::Scripts::Levels::LevelSettings::ResetCurrent();
        Game::Settings::GameSettings::ResetCurrent();
    }

    // With duplicate names the first object visited wins; an unknown name gives null.
    platform::SceneObject* Object(const std::string& name) const {
        platform::SceneObject* found = nullptr;
        w.ForEachObject(
            [&](platform::SceneObject& o) {
                if (!found && o.name() == name) found = &o;
            },
            true);
        return found;
    }
    template <class T>
    T* Find(const std::string& name) const {
        platform::SceneObject* o = Object(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A player's finger through the pointer path: the scripted input presses the lines' widgets
    // (`press NAME`) or points ("tap X Y"), in real time, then `frames` frames run.
    void Play(const std::string& lines, int frames) {
        auto script = platform::ScriptedInput::Parse(lines, "finger.txt", nullptr);
        // ASSERT_TRUE only leaves this helper, so after a bad script the calling test carries on
        // unless it checks for the failure. It also requires the function to return void.
        ASSERT_TRUE(script) << lines;
        w.System<platform::InputSystem>().Play(std::move(*script));
        w.Step(frames);
    }
    // Goes through the pointer path, unlike Press, and runs frames so that the scripted press is
    // played out.
    void Tap(const std::string& name, int frames = 3) { Play("0 press " + name + "\n", frames); }
    // What a tap on the named button runs.
    void Press(const std::string& name) {
        auto* button = Find<platform::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        // Raised directly, without checking whether the button is visible or covered, and no frame
        // is run. Effects that need time require a Step by the caller.
        button->onClick.Raise();
    }
    // A missing object and a hidden one both read as false, and a hidden parent hides its
    // children.
    bool Shown(const std::string& name) const {
        platform::SceneObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
    // Holds what was played since the world was built, in order, as plain numbers that compare
    // with HapticType values cast to int.
    std::vector<int> Haptics() const {
        std::vector<int> patterns;
        for (const auto& r : haptics->played) patterns.push_back(r.pattern);
        return patterns;
    }
    // Panels in the menu manager's order: game, settings, failed, succeeded, tutorial, editor.
    std::vector<bool> Visible() const {
        // All six panels must exist, since each is used without a null check.
        return {menu->GamePanel()->IsVisible(),        menu->SettingsPanel()->IsVisible(),
                menu->LevelFailedPanel()->IsVisible(), menu->LevelSucceededPanel()->IsVisible(),
                menu->TutorialPanel()->IsVisible(),    menu->EditorPanel()->IsVisible()};
    }
};

}  // namespace menus_test
