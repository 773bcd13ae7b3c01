/*
 * Assembles the runner scene piece by piece in the world it is given. BuildRunnerScene first
 * publishes the level names, then creates the managers, the camera stage, the two canvases and the
 * input objects, and connects them. A coin travels from the CollectibleManager's event through a
 * listener to the game panel and the RunnerRecord, while a swipe goes from the detector to
 * whichever relative follower is in the world. The order of calls matters: the menus need their
 * panel, and the level content needs the channels that the menu wiring returns.
 */
#include "scenes/RunnerScene.h"

#include <memory>

#include "framework/events/GameEventListener.h"
#include "framework/managers/InputManager.h"
#include "game/economy/GamePanel.h"
#include "game/frame/MenuManager.h"
#include "levels/LevelManager.h"
#include "levels/LevelSettings.h"
#include "platform/core/World.h"
#include "platform/input/SwipeDetector.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/VirtualCameraBrain.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "runner/CollectibleManager.h"
#include "runner/RelativeFollower.h"
#include "scenes/FrameManagers.h"
#include "scenes/MenuContent.h"
#include "scenes/RunnerContent.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
namespace Play = Game::Scripts::Play;

namespace {

// The camera starts behind and above the origin, pitched 25 degrees down. Fog ends at 130 units,
// well inside the far plane of 400, so distant track has taken on the fog colour before it can be
// clipped.
void BuildStage(World& world) {
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPositionAndRotation({0, 8, -12}, Quaternion::Euler(25, 0, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->backgroundColor = Color(0.52f, 0.76f, 0.98f);
    camera->farClipPlane = 400;
    cam->AddComponent<VirtualCameraBrain>()->blendTime = 0.9f;
    // The camera's own trigger: the see-through walls fade while it is inside them.
    auto* rb = cam->AddComponent<Rigidbody>();
    // Kinematic and free of gravity, so that the simulation never pulls the camera off the pose
    // its transform is given.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    // The probe has no offset of its own, so its sphere of 0.3 stays centred on the camera. It is
    // a separate object because the camera already carries the MainCamera tag.
    SceneObject* probe = world.CreateObject("FollowerCamProbe", &cam->transform());
    probe->SetTag("FollowerCam");
    auto* sphere = probe->AddComponent<SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetTrigger(true);

    SceneObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(Quaternion::Euler(48, 35, 0));
    sun->AddComponent<DirectionalLight>();
    RenderSettings& rs = world.System<RenderSystem>().settings();
    rs.fog = true;
    rs.fogColor = Color(0.62f, 0.80f, 0.98f);
    rs.fogStart = 45;
    rs.fogEnd = 130;
    rs.ambientColor = Color(0.55f, 0.57f, 0.64f);
}

// The coin count on the game panel, under the developer button's corner.
void BuildCollectibleBar(Game::Scripts::UI::GamePanel& panel) {
    // Anchor and pivot are both the upper left corner, so the pill covers 36 to 266 across and 210
    // to 310 down from the top. A radius of 50, half its height, makes the ends round.
    Transform& t = panel.sceneObject().transform();
    UiImage* pill = Image(t, "CollectibleBar", Corner({0, 1}, {36, -210}, {230, 100}), kBar,
                          ImageShape::RoundedRectangle, 50, false);
    Icon(pill->transform(), "CoinIcon", Anchored({0, 0.5f}, {52, 0}, {76, 76}), "coin", kGold);
    panel.collectibleBarText = Text(pill->transform(), "CollectibleText",
                                    Anchored({0, 0.5f}, {140, 0}, {130, 80}), "0", 54, kText, true);
}

// Drag anywhere on the lower half of the screen to walk; the keys work too.
void BuildJoystick(Transform& canvas) {
    // The anchors alone shape this area: zero size between (0, 0) and (1, 0.45) gives the full
    // width and the lowest 45 percent, 864 of 1920 reference pixels.
    SceneObject* area = Node(canvas, "Movement", {{0, 0}, {1, 0.45f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Switched off while the joystick is added and set up, so that it becomes active with its
    // floating settings already in place.
    area->SetActive(false);
    auto* stick = area->AddComponent<Joystick>();
    stick->floating = true;
    stick->floatingRadius = 150;
    area->SetActive(true);
}

// Rewrites the shared level settings from RunnerLevels(). The list is cleared first, so building
// the scene again does not add the names twice.
void SetRunnerLevels() {
    auto& s = Game::Scripts::Levels::LevelSettings::Current();
    s.allLevelTemplates.clear();
    for (const RunnerLevelPlan& plan : RunnerLevels()) s.allLevelTemplates.push_back(plan.name);
    // The fixed sequence and the random pool get the same names, so every level can come up in
    // both.
    s.editorSortedLevelTemplates = s.allLevelTemplates;
    s.editorRandomLevelTemplates = s.allLevelTemplates;
    s.totalLevelCount = static_cast<int>(s.allLevelTemplates.size());
    // Called by hand, and last, so that it runs with the new lists and count in place.
    s.OnEnable();
}

}  // namespace

void BuildRunnerScene(World& world) {
    // The result is dropped on purpose: the call makes sure the record exists from the start.
    world.System<RunnerRecord>();
    SetRunnerLevels();
    const FrameManagers frame = AddFrameManagers(world);
    SceneObject* managers = frame.root;
    auto child = [&](const char* name) { return world.CreateObject(name, &managers->transform()); };
    auto* input = frame.input;
    auto* menu = child("MenuManager")->AddComponent<VorletGame::Managers::MenuManager>();
    child("LevelManager")->AddComponent<Game::Scripts::Levels::LevelManager>();

    auto* collectibles = child("CollectibleManager")->AddComponent<Play::CollectibleManager>();
    for (Play::CollectibleItem::Type type : Play::CollectibleItem::kTypes) {
        auto item = std::make_shared<Play::CollectibleItem>();
        item->type = type;
        collectibles->allCollectableItems.push_back(item);
    }
    // This must exist before the bar's listener is given it below, since both have to hold the
    // same event object.
    collectibles->onCurrencyChange = std::make_shared<VorletGame::Events::GameEvent>();

    BuildStage(world);

    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    BuildJoystick(canvas->transform());
    auto* gamePanel =
        world.CreateObject("GamePanel", &canvas->transform())->AddComponent<Game::Scripts::UI::GamePanel>();
    menu->gamePanel = gamePanel;
    SceneObject* overlay = world.CreateObject("MenuCanvas");
    // Puts the menus in front of the game canvas, which keeps its default order.
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    BuildMenus(overlay->transform(), *menu, *gamePanel);
    BuildCollectibleBar(*gamePanel);
    LevelChannels channels = WireLevelEvents(world, *menu, *input);

    // A pick-up shows on the bar at once; the store keeps it only when the level is won.
    auto* barListener =
        world.CreateObject("CollectibleBarListener")->AddComponent<VorletGame::Events::GameEventListener>();
    barListener->SetGameEvent(collectibles->onCurrencyChange);
    Ref<Game::Scripts::UI::GamePanel> panelRef(gamePanel);
    // The panel is held through a Ref and tested on each event, so a destroyed panel is skipped
    // while the coin still counts. The record grows by one per event, whatever the item's type.
    barListener->lumoEventResponse.Subscribe(barListener, 0, [panelRef](VorletGame::Events::Void) {
        if (panelRef) panelRef->UpdateCollectibleBar();
        World::Current()->System<RunnerRecord>().coinsCollected++;
    });

    // Swipes steer the live level's relative follower; a press on a button is no swipe.
    auto* swipe = world.CreateObject("SwipeInput")->AddComponent<SwipeDetector>();
    swipe->referencePixels = true;
    // Without a current event system this answers false, and the swipe goes through.
    swipe->pointerOverUi = [] {
        EventSystem* es = EventSystem::current();
        return es && es->IsPointerOverGameObject();
    };
    // The follower is looked up on every swipe rather than kept, because it belongs to the level
    // and changes with it. With none in the world, the movement is dropped.
    swipe->OnSwipe.Subscribe(swipe, 0, [](Vector2 movement) {
        if (auto* f = World::Current()->FindObjectOfType<Play::RelativeFollower>())
            f->TranslatePosition(movement);
    });

    swipe->sceneObject().AddComponent<KeySteer>();
    AddRunnerContent(world, channels);
}

}  // namespace scenes
