// A small balloon rig for the balloon tests: hub, menu and wallet, pools, a platform grid of one
// merge platform and three pumping ones (the last locked by default), a three-level worker, the
// default layout and the spawner with a plain inflating and flying balloon, in a fresh headless
// world whose data folder is a temporary one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/balloons/Baloon.h"
#include "game/balloons/BaloonController.h"
#include "game/balloons/HoseAnimatorController.h"
#include "game/balloons/JSONParce.h"
#include "game/balloons/JsonSave.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerController.h"
#include "game/balloons/WorkerManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerMovementController.h"
#include "game/balloons/WorkerPlatformController.h"
#include "game/balloons/WorkerPlatformsParticleController.h"
#include "game/door/PoolManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/MoneyTextController.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TextMesh3D.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/UiText.h"

namespace balloon_test {

using namespace platform;
using namespace Game::Scripts;
using Game::Scripts::UI::GamePanel;

// `at` is relative to the parent, and the child is made in the parent's own world.
inline SceneObject* Child(SceneObject& parent, const std::string& name, Vector3 at = {}) {
    SceneObject* o = parent.world().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(at);
    return o;
}

// Owns one directory for its lifetime: the constructor makes it, the destructor deletes it with
// everything inside.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "balloon-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's writable buffer, and
        // `pattern` holds the real name afterwards. Each instance gets a directory of its own, so
        // tests running side by side don't share files.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that is missing or can't be opened reads as an empty string, so callers can't tell it
// from an empty file.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight after. The folder must already exist; a failed open is not
    // reported.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Three levels, none animated; each has a hose of two segments and a pump.
inline Template TestWorker() {
    return Template{"Worker", [](SceneObject& root) {
                        auto* merge = root.AddComponent<WorkerMergeController>();
                        auto* move = root.AddComponent<WorkerMovementController>();
                        move->workerMergeController = merge;
                        // Both lists on `merge` are filled in the same pass, so index i means
                        // level i in each. Models and hoses start inactive.
                        for (int level = 0; level < 3; ++level) {
                            SceneObject* model = Child(root, "Level" + std::to_string(level));
                            auto* w = model->AddComponent<WorkerController>();
                            SceneObject* hose = Child(*model, "Hose");
                            auto* hc = hose->AddComponent<HoseAnimatorController>();
                            hc->hoseBones = {Child(*hose, "A"), Child(*hose, "B")};
                            hose->SetActive(false);
                            w->hoseObject = hose;
                            w->hoseAnimatorController = hc;
                            w->pumpTr = Child(*model, "Pump");
                            model->SetActive(false);
                            merge->mergeWorkerLevels.emplace_back(model);
                            merge->workerControllers.emplace_back(w);
                        }
                        // One entry per level, in rising order; adding a level to the loop needs
                        // another entry here.
                        merge->mergePoints = {1, 2, 4};
                    }};
}

inline Template TestFlyingBaloon() {
    return Template{"Flying", [](SceneObject& root) {
                        auto* b = root.AddComponent<Baloon>();
                        // The component sits on the root itself, so the balloon's main object and
                        // its own object are the same here.
                        b->mainObject = &root;
                        Child(root, "Label")->AddComponent<TextMesh3D>();
                    }};
}

inline Template TestBaloon() {
    return Template{"Baloon", [](SceneObject& root) {
                        auto* c = root.AddComponent<BaloonController>();
                        SceneObject* body = Child(root, "Body");
                        c->baloonTr = body;
                        c->choosenText = Child(root, "Value")->AddComponent<TextMesh3D>();
                        // Templates nest: the inflating balloon carries the one for its flying
                        // form.
                        c->choosenBaloonRig = TestFlyingBaloon();
                    }};
}

inline Template TestTextMoney() {
    return Template{"TextMoney", [](SceneObject& root) {
                        auto* text = root.AddComponent<TextMesh3D>();
                        root.AddComponent<UI::MoneyTextController>()->amountText = text;
                    }};
}

// A platform's index in the list of these is the number that Buy, Place and Levels use for it.
struct PlatformDef {
    Vector3 at;
    bool merge;
    float multiplierCount;
    bool locked;  // in the default layout
};

// Platform 0 a bench in front, 1 and 2 pumping left and right of the spawner, 3 behind it.
inline std::vector<PlatformDef> DefaultGrid() {
    return {{{0, 1, -3}, true, 10, false},
            {{-2, 1, 0}, false, 100, false},
            {{2, 1, 0}, false, 100, false},
            {{0, 1, 3}, false, 200, true}};
}

// The raw pointers refer to objects living in `w`, so they are good only as long as the rig.
// `folder` is declared before `w` and so is destroyed after it: the world is gone before its files
// are deleted.
struct BalloonRig {
    TempFolder folder;
    World w;
    VorletGame::Managers::MenuManager* menu;
    GamePanel* panel;
    PoolManager* pools;
    CurrentLevelManager* hub;
    JSONParce* parce;
    PlatformManager* grid;
    WorkerManager* workers;
    SpawnManager* spawner;
    std::vector<SceneObject*> places;

    // dataFolder: where the files live; a fresh temporary folder when empty.
    explicit BalloonRig(const std::vector<PlatformDef>& defs = DefaultGrid(),
                        const std::filesystem::path& dataFolder = {})
        : dataFolder_(dataFolder.empty() ? folder.Path() : dataFolder) {
        // Storage is opened before any object is created, so no component starts without its data
        // folder. A caller's own `dataFolder` is not deleted with the rig, so a second rig on the
        // same path can play a restart.
        w.System<StorageSystem>().Open(dataFolder_);
        menu = w.CreateObject("Menu")->AddComponent<VorletGame::Managers::MenuManager>();
        SceneObject* panelObject = w.CreateObject("GamePanel");
        panel = panelObject->AddComponent<GamePanel>();
        panel->moneyText = Child(*panelObject, "MoneyText")->AddComponent<UiText>();
        panel->moneyCounterTr = &panel->moneyText->sceneObject();
        panel->textMoneyMoveable = Child(*panelObject, "Tally")->AddComponent<UiText>();
        panel->tapToSpeedTextObj = Child(*panelObject, "Hint");
        panel->tapToSpeedTextObj->SetActive(false);
        SceneObject* notice = Child(*panelObject, "Notice");
        notice->SetActive(false);
        panel->adIsNotReadyTextTr = notice;
        menu->gamePanel = panel;
        pools = w.CreateObject("Pools")->AddComponent<PoolManager>();
        pools->listOfPoolingItems = {
            {"TextMoney", 3, TestTextMoney()},
            {"Confetti", 2, Template{"Confetti", [](SceneObject& r) { r.AddComponent<ParticleBurst>(); }}}};
        hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
        // The door is an empty object: these tests need one to create, not one to hit.
        hub->doorObject = Template{"Door", [](SceneObject&) {}};
        parce = w.CreateObject("JSONParce")->AddComponent<JSONParce>();
        SceneObject* gridObject = w.CreateObject("Grid");
        grid = gridObject->AddComponent<PlatformManager>();
        // `places`, `gridTransforms` and `saveWorkers` grow together, so index i is the same
        // platform in all three.
        for (size_t i = 0; i < defs.size(); ++i) {
            SceneObject* place = Child(*gridObject, "Place" + std::to_string(i), defs[i].at);
            place->SetActive(false);
            places.push_back(place);
            PlatformPositioner p;
            p.platformTr = place;
            p.isMergePlatform = defs[i].merge;
            p.multiplierCount = defs[i].multiplierCount;
            grid->gridTransforms.push_back(p);
            SaveWorker e;
            // The lock goes only into the layout entry, not onto the positioner above, so the grid
            // has to learn it from the layout.
            e.isLocked = defs[i].locked;
            // `at` is local for the place but is stored here as it stands; the two agree while the
            // Grid object stays unmoved at the origin.
            e.v3Worker = defs[i].at;
            parce->saveClassWorker.saveWorkers.push_back(e);
        }
        workers = w.CreateObject("Workers")->AddComponent<WorkerManager>();
        workers->workerTemplate = TestWorker();
        SceneObject* spawnerObject = w.CreateObject("Spawner");
        spawner = spawnerObject->AddComponent<SpawnManager>();
        spawner->baloonTemplate = TestBaloon();
        spawner->spawnPoint = spawnerObject;
        spawner->multiplierText = Child(*spawnerObject, "Multiplier")->AddComponent<TextMesh3D>();
    }

    // Frame 1 runs every first frame (layout written, balloon made, workers rebuilt); the next
    // few let new workers settle.
    void Start() {
        // The constructor never steps the world, so a test can change the wiring or write files
        // into the data folder before calling this.
        w.Step(1);
        Settle();
    }
    // This is simulated time, not a real wait.
    void Settle() { w.StepSeconds(0.3); }

    // Follows the folder actually opened, whether temporary or the caller's.
    std::filesystem::path CellFile() const { return dataFolder_ / "cell.json"; }
    std::string Cell() const { return ReadText(CellFile()); }

    WorkerMovementController* Buy(int platform) {
        // A new worker of level 0. The platform index is not range-checked, so it must be below
        // `places.size()`.
        SceneObject* worker = workers->CreateWorker(*places[static_cast<size_t>(platform)], 0);
        Settle();
        return worker ? worker->GetComponent<WorkerMovementController>() : nullptr;
    }
    // Like Buy but at a chosen level; TestWorker has levels 0 to 2. Returns null when CreateWorker
    // gives no worker.
    WorkerMovementController* Place(int platform, int level) {
        SceneObject* worker = workers->CreateWorker(*places[static_cast<size_t>(platform)], level);
        Settle();
        return worker ? worker->GetComponent<WorkerMovementController>() : nullptr;
    }
    // Picks the worker up, carries it to `to` and lets it go; the glide and settling follow.
    void Drag(WorkerMovementController& worker, Vector3 to) {
        // The order matters: the worker is picked up, moved, updated so that it sees its new
        // position, and only then released. No frame runs in between; the first one comes with
        // Settle.
        worker.SelectTheWorker();
        worker.transform().SetPosition(to);
        worker.SelectUpdate();
        worker.ConfigureToTheGround();
        Settle();
    }
    // The level of the worker on each platform, -1 for none.
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (const PlatformPositioner& p : grid->gridTransforms) {
            const WorkerMergeController* m = p.platformWorkerMergeController.Get();
            // Both the flag and a live worker are required. With a single level 0 worker on
            // platform 1 of the default grid the result is {-1, 0, -1, -1}.
            out.push_back(p.isFull && m ? m->mergeIndex : -1);
        }
        return out;
    }
    // Counts workers in the world rather than on the grid, so one left over after a merge shows up
    // here though Levels misses it.
    int ActiveWorkers() const {
        return static_cast<int>(w.FindObjectsOfType<WorkerMergeController>().size());
    }

    void Tap() {
        auto& input = w.System<InputSystem>();
        InputEvent down;
        down.kind = InputEvent::Kind::PointerDown;
        down.position = {270, 480};
        input.Feed(down);
        // The frame between press and release lets the game see the pointer held down. No frame
        // follows the release, so the caller must step the world to play on from it.
        w.Step(1);
        // Copied from the press so that both share one position and the gesture has no movement.
        InputEvent up = down;
        up.kind = InputEvent::Kind::PointerUp;
        input.Feed(up);
    }

private:
    std::filesystem::path dataFolder_;
};

inline int Pref(const char* key) { return PlayerPrefs::GetInt(key); }

}  // namespace balloon_test
