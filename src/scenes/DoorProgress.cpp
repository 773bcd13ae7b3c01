#include "scenes/DoorProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/door/DoorManager.h"
#include "game/economy/GamePanel.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/storage/StorageSystem.h"

namespace scenes {

using namespace platform;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::DoorManager;

float DoorProgress::Damage(int health, int fullHealth, bool broken) {
    if (broken) return 1.f;
    if (fullHealth <= 0) return 0.f;
    return std::clamp(1.f - static_cast<float>(health) / static_cast<float>(fullHealth), 0.f, 1.f);
}

void DoorProgress::OnActivate() { dirty_ = true; }

void DoorProgress::OnDeactivate() {
    if (auto* hub = hub_.Get()) hub->OnDoorHealthChangedAction.Unsubscribe(this, &DoorProgress::OnDoorHit);
    hub_ = {};
}

// The door takes the hit after this handler (it subscribed later): read it at the late frame.
void DoorProgress::OnDoorHit(int) { dirty_ = true; }

void DoorProgress::OnLateFrame() {
    auto* hub = CurrentLevelManager::Existing();
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    Game::Scripts::UI::GamePanel* panel = menu ? menu->GamePanel() : nullptr;
    if (!hub || !panel) return;
    // The hub registers during the scene's first frames, after this object was made.
    if (hub_.Get() != hub) {
        hub_ = Ref<CurrentLevelManager>(hub);
        hub->OnDoorHealthChangedAction.Subscribe(this, &DoorProgress::OnDoorHit);
    }
    if (hub->go.Get() != door_.Get()) {
        door_ = hub->go;
        waitFrames_ = 1;
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        dirty_ = true;
        if (waitFrames_ > 0) return;
    }
    // A level load resets the bar on its own: put the door's state back.
    if (std::fabs(panel->progress - shown_) > 1e-4f) dirty_ = true;
    if (panel->levelText != label_) dirty_ = true;
    if (!dirty_) return;
    dirty_ = false;
    SceneObject* o = door_.Get();
    DoorManager* door = o ? o->GetComponent<DoorManager>() : nullptr;
    // The label names the door under attack, and the bar runs from it to the next: the level
    // system keeps its own index for itself.
    const int level = PlayerPrefs::GetInt("DoorLevel", 0);  // already counts a broken door
    const int number = DoorNumber(level, door && door->doorIsDie);
    if (number != number_ || panel->levelText != label_) {
        number_ = number;
        label_ = "LEVEL " + std::to_string(number);
        panel->UpdateLevelIndex(label_, number);
    }
    if (!door) return;
    shown_ = Damage(door->doorHealth, DoorManager::FullHealth(level), door->doorIsDie);
    menu->UpdateLevelProgressBar(shown_);
}

int DoorProgress::DoorNumber(int doorsBroken, bool brokenDoorFalling) {
    // A stored count at the int limit must not wrap the label negative.
    return platform::Mathf::ClampToInt(static_cast<double>(std::max(0, doorsBroken)) +
                                       (brokenDoorFalling ? 0 : 1));
}

void BindDoorProgress(World& world) { world.CreateObject("DoorProgress")->AddComponent<DoorProgress>(); }

}  // namespace scenes
