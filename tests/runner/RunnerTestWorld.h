// A small runner world for the runner tests: a fresh headless world on a temporary data folder,
// a live level adopted by the level manager, tuning values set per test, and a mouse.
#pragma once

#include <memory>
#include <string>

#include "framework/events/IGameEventListener.h"
#include "levels/GameSettings.h"
#include "levels/LevelManager.h"
#include "levels/LevelSettings.h"
#include "levels/LevelTemplates.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StorageSystem.h"
#include "platform/storage/TempDir.h"

namespace runnertest {

using namespace platform;
using Game::Scripts::Levels::Level;
using Game::Scripts::Levels::LevelEvents;
using Game::Scripts::Levels::LevelManager;
using Game::Scripts::Levels::LevelSettings;
using Game::Scripts::Levels::LevelTemplates;
using Game::Settings::GameSettings;

// Builds the world that the runner tests share and offers helpers to place objects and feed input.
// The constructor opens storage, sets the tuning values, registers a one-level template and steps
// once so that the level manager creates the level. A test then adds its objects and calls Start,
// which runs the next frame and puts the level in the wanted state. The settings are shared by the
// whole process, so the destructor resets them for the next test. A Counter registered on an event
// channel records how often it was raised.
struct Counter : VorletGame::Events::IGameEventListener<VorletGame::Events::Void> {
    int raised = 0;
    void OnEventRaised(VorletGame::Events::Void) override { ++raised; }
};

struct RunnerWorld {
    // Declared before the world because members are destroyed in reverse order: the world goes
    // first, and its folder is still there while it shuts down.
    storage_test::TempDir dir;
    World world;
    InputSystem& input = world.System<InputSystem>();
    LevelEvents channels = LevelEvents::MakeChannels();
    LevelManager* manager = nullptr;
    Level* level = nullptr;
    SceneObject* levelRoot = nullptr;

    RunnerWorld() {
        world.System<StorageSystem>().Open(dir.Path());
        GameSettings& s = GameSettings::Current();
        s.playerTransformClamp = {-2, 2};
        s.followerSpeed = 5;
        s.relativeFollowDelay = 1;
        // Units per pixel: a swipe of 5.5 pixels is past the dead zone of 5 and moves the follower
        // 0.55, while 100 pixels would give 10 and is clamped to 2.
        s.relativeSwipeSensibility = 0.1f;
        s.relativeSwipeDeadZone = 5;
        s.playerFollowDelay = 0.1f;
        s.thirdPersonForwardSpeed = 5;
        s.thirdPersonMaxDegreeDelta = 720;
        LevelSettings& levels = LevelSettings::Current();
        // The same name has to appear in both lists and in the template registered below, or the
        // manager would have no level to make.
        levels.editorSortedLevelTemplates = {"RunnerTest"};
        levels.editorRandomLevelTemplates = {};
        levels.allLevelTemplates = {"RunnerTest"};
        levels.OnEnable();
        // The template captures a copy of the channels, not this. The copy still refers to the
        // same events, so a listener registered on the channels member hears the level.
        LevelEvents ch = channels;
        world.System<LevelTemplates>().Register(
            {"RunnerTest", [ch](SceneObject& root) { root.AddComponent<Level>()->levelEvents = ch; }});
        manager = world.CreateObject("LevelManager")->AddComponent<LevelManager>();
        world.Step(1);  // the manager makes the level; its own first frame comes next
        level = manager->CurrentLevel();
        levelRoot = &level->sceneObject();
    }
    ~RunnerWorld() {
        GameSettings::ResetCurrent();
        LevelSettings::ResetCurrent();
    }

    // The level's first frame runs, then it stands in `state`.
    void Start(Level::State state = Level::State::Started) {
        world.Step(1);
        // Setting the field directly raises no level event, so counters see only what the run
        // itself causes.
        level->state = state;
    }

    SceneObject* Object(std::string name, Vector3 at = {}, Transform* parent = nullptr) {
        SceneObject* o = world.CreateObject(std::move(name), parent ? parent : &levelRoot->transform());
        // The position is in world space even when a parent is given, so it is not an offset from
        // that parent.
        o->transform().SetPosition(at);
        return o;
    }
    // A trigger box with a tag; kinematic bodies move by their transform.
    SceneObject* Trigger(std::string name, std::string tag, Vector3 at, bool body,
                         Transform* parent = nullptr) {
        SceneObject* o = Object(std::move(name), at, parent);
        o->SetTag(std::move(tag));
        if (body) {
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetKinematic(true);
            rb->SetUseGravity(false);
        }
        // The collider is added with or without a body; the body flag decides only whether a
        // Rigidbody comes with it.
        o->AddComponent<BoxCollider>()->SetTrigger(true);
        return o;
    }

    // Pointer events leave the key empty and key events leave the position at zero. Tests step the
    // world after feeding, so that a frame can act on the event.
    void Feed(InputEvent::Kind kind, Vector2 p = {}, std::string key = {}) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        e.key = std::move(key);
        input.Feed(e);
    }
    void Down(Vector2 p) { Feed(InputEvent::Kind::PointerDown, p); }
    void Move(Vector2 p) { Feed(InputEvent::Kind::PointerMove, p); }
    void Up(Vector2 p) { Feed(InputEvent::Kind::PointerUp, p); }
    void KeyDown(std::string k) { Feed(InputEvent::Kind::KeyDown, {}, std::move(k)); }
    void KeyUp(std::string k) { Feed(InputEvent::Kind::KeyUp, {}, std::move(k)); }
};

}  // namespace runnertest
