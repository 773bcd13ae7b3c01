/*
 * Assembles the whole scene in one call, from the managers through the door and canvas to the game
 * content and its effects. The pool manager, menu manager, level manager and hub become children
 * of one managers root, and the door and panel steps then fill in their fields. The order matters,
 * because later steps build on objects that earlier ones created.
 */
#include "scenes/BalloonScene.h"

#include "framework/managers/InputManager.h"
#include "framework/managers/LoadAsyncManager.h"
#include "game/door/PoolManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "levels/LevelManager.h"
#include "platform/core/World.h"
#include "scenes/BalloonContent.h"
#include "scenes/DoorContent.h"
#include "scenes/DoorHitNumbers.h"
#include "scenes/DoorProgress.h"
#include "scenes/EconomyContent.h"
#include "scenes/FrameManagers.h"
#include "scenes/Instructions.h"
#include "scenes/MenuContent.h"
#include "scenes/OfflinePanel.h"
#include "scenes/SoundContent.h"
#include "scenes/TapJuice.h"

namespace scenes {

using namespace platform;

void BuildBalloonScene(World& world) {
    SceneObject* managers = AddFrameManagers(world).root;
    auto child = [&](const char* name) { return world.CreateObject(name, &managers->transform()); };
    auto* pools = child("PoolManager")->AddComponent<Game::Scripts::PoolManager>();
    auto* menu = child("MenuManager")->AddComponent<VorletGame::Managers::MenuManager>();
    child("LevelManager")->AddComponent<Game::Scripts::Levels::LevelManager>();
    auto* hub = child("CurrentLevelManager")->AddComponent<Game::Scripts::CurrentLevelManager>();
    // Needs the hub and the pools: it stores the door template in the one and appends the gold and
    // confetti pools to the other.
    AddDoorContent(world, *hub, *pools);

    SceneObject* canvas = world.CreateObject("Canvas");
    auto* gamePanel =
        world.CreateObject("GamePanel", &canvas->transform())->AddComponent<Game::Scripts::UI::GamePanel>();
    // Set before AddBalloonContent, which expects a menu manager that already has its game panel.
    menu->gamePanel = gamePanel;
    BuildMenuContent(world);
    AddBalloonContent(world);
    AddEconomyContent(world);
    WireInstructions(world);
    BindDoorProgress(world);
    AddDoorHitNumbers(world, DoorPlacement{}.bottomCenter);
    AddOfflinePanel(world);
    AddTapJuice(world);
    AddSoundContent(world);
}

}  // namespace scenes
