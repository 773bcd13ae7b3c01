// Scene content of the menus: builds the panels, the game panel's level bar and buttons, the
// developer panel with its pages and keypad, the splash screen and the level wiring, with the
// widget names that scripts (`press NAME`) and tests use. Laid out on the 1080x1920 reference
// canvas, so it reads the same on 540x960 and 1080x1920 portrait screens.
//
// Widget names:
//   Game panel       "SettingsButton", "DeveloperButton" (developer devices only), "EditorButton" (the
//                    level label: hold it 1.5 s to open the developer panel), "LevelText",
//                    "LevelProgressBar", "CurrentLevelText", "NextLevelText"
//   Settings         "SettingsPanel", "SoundButton" (its first child "SoundOffMark"), "HapticButton"
//                    (its first child "HapticOffMark"), "SettingsCloseButton"
//   Level result     "LevelFailedPanel", "TryAgainButton", "LevelSucceededPanel", "NextButton"
//   Tutorial         "TutorialPanel"
//   Developer panel  "EditorPanel", "EditorCloseButton"
//     login page     "LoginPage", "CodeText", "WrongEffect", "Key0".."Key9", "KeyRemove", "KeyOk"
//                    (a keyboard's digits, Backspace and Return work the keypad too)
//     home page      "HomePage", tabs "TabGame", "TabCamera", "TabDevice", "TabConsole"
//     game view      "GameView", "LevelsDropdown", "LoadLevelButton", "HoseSpeedField" (its
//                    "HoseSpeedSlider", "HoseSpeedInput", "HoseSpeedReset"), "CoolDownField" (its
//                    "CoolDownMinus", "CoolDownPlus"), "IdleSceneButton", "RunnerSceneButton"
//     camera view    "CameraView", "ActiveCameraText", "PickCameraButton", "OffsetXMinus",
//                    "OffsetXPlus" (Y, Z alike), "SaveCameraButton"
//     device view    "DeviceView", "FpsText", "DeviceIdText"
//     console view   "ConsoleView", "ConsoleText", "ConsoleClearButton"
//   Splash           "SplashCanvas", "SplashTitle", "ProgressBar", "ProgressFill"
#pragma once

#include <memory>
#include <string>

#include "framework/events/GameEvent.h"
#include "levels/LevelEvents.h"
#include "platform/core/Template.h"

namespace platform {
class Transform;
class World;
}  // namespace platform

namespace VorletGame::Managers {
class InputManager;
class MenuManager;
}  // namespace VorletGame::Managers

namespace Game::Scripts::UI {
class EditorPanel;
class GamePanel;
class LevelFailedPanel;
class LevelSucceededPanel;
class SettingsPanel;
class TutorialPanel;
}  // namespace Game::Scripts::UI

namespace scenes {

// The channels a level template announces on, and the input manager's first-touch channel that
// starts a loaded level.
struct LevelChannels {
    Game::Scripts::Levels::LevelEvents level;
    std::shared_ptr<VorletGame::Events::GameEvent> onFirstTouch;
};

// Every panel under `canvas` (the transform of an object carrying a root platform::Canvas), handed
// to the menu manager: the game panel's controls first, then settings, level failed, level
// succeeded, tutorial and developer panels (later ones on top). All but the game panel start
// hidden. The developer code's hash comes from the world's DeploymentSystem, so open that first.
void BuildMenus(platform::Transform& canvas, VorletGame::Managers::MenuManager& menu,
                Game::Scripts::UI::GamePanel& gamePanel);

// The pieces, for scenes that want only some of them. Each panel is a full-screen child of
// `canvas`, built hidden.
void BuildGamePanelControls(Game::Scripts::UI::GamePanel& gamePanel);
Game::Scripts::UI::SettingsPanel* BuildSettingsPanel(platform::Transform& canvas);
Game::Scripts::UI::LevelFailedPanel* BuildLevelFailedPanel(platform::Transform& canvas);
Game::Scripts::UI::LevelSucceededPanel* BuildLevelSucceededPanel(platform::Transform& canvas);
Game::Scripts::UI::TutorialPanel* BuildTutorialPanel(platform::Transform& canvas);
// passwordHash: DeveloperCode::Hash() of the login code ("" accepts none).
Game::Scripts::UI::EditorPanel* BuildEditorPanel(platform::Transform& canvas,
                                                 const std::string& passwordHash);

// Makes the level channels and the listeners that answer them: the menu manager's level handlers,
// the game panel's "LEVEL n" label, the input manager's first-touch reset and the level haptics.
// The input manager gets the first-touch channel. Call it in the scene that holds the managers.
LevelChannels WireLevelEvents(platform::World& world, VorletGame::Managers::MenuManager& menu,
                              VorletGame::Managers::InputManager& input);

// A level template: a root with a Level on those channels that starts at the first touch.
platform::Template MakeLevelTemplate(std::string name, const LevelChannels& channels);
// Registers "BalloonLevel", the balloon game's one level, in the world's LevelTemplates.
void RegisterBalloonLevel(platform::World& world, const LevelChannels& channels);

// Everything above for the balloon scene, in one call after its managers and game panel exist:
// the panels on a canvas of their own above the game's (the game panel's parent gets a canvas
// when it has none), a UI event dispatcher when the scene has none, the level channels and their
// listeners, and the balloon game's level template. Logs and does nothing when the menu manager,
// the input manager or the game panel is missing.
void BuildMenuContent(platform::World& world);

// The splash screen's canvas: title, balloon, loading bar; its Splash loads scene sceneToLoad.
void BuildSplashContent(platform::World& world, int sceneToLoad);

}  // namespace scenes
