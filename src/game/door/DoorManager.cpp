// The door's hit, break and fall, its chain and gold routines, and its health in the preference
// store ("DoorLevel", "DoorHealth", "CurrentDoorHealth"), so a restart resumes the same door.
#include "game/door/DoorManager.h"

#include <algorithm>
#include <span>
#include <string>

#include "framework/managers/FeedbackManager.h"
#include "game/door/GoldController.h"
#include "game/door/PoolManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "platform/core/World.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TextMesh3D.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

using platform::PlayerPrefs;

namespace {

// Turning kinematic off hands the bodies over to physics; empty or destroyed references are
// skipped.
void Release(std::span<const platform::Ref<platform::Rigidbody>> bodies) {
    for (auto& b : bodies)
        if (auto* rb = b.Get()) rb->SetKinematic(false);
}

}  // namespace

int DoorManager::FullHealth(int doorLevel) { return Settings::GameSettings::Current().DoorHealth(doorLevel); }

int DoorManager::GoldCount(int doorLevel) {
    // Level 0 gives 25, level 3 gives 100, and from level 5 on it stays at 150. The product is
    // taken in 64 bits because a huge stored level would overflow an int before the cap applies.
    return static_cast<int>(std::min<int64_t>(int64_t{doorLevel} * 25 + 25, 150));
}

// Matches the cap in GoldCount, so pouring one door's coins does not regrow the list.
void DoorManager::OnCreate() { pouredGold_.reserve(150); }

void DoorManager::OnActivate() {
    auto* hub = CurrentLevelManager::Instance();
    hub->OnDoorHealthChangedAction.Subscribe(this, &DoorManager::OnDoorHealthChanged);
    hub->OnLevelFinishBeforeAction.Subscribe(this, &DoorManager::OnLevelFinishBefore);
}

void DoorManager::OnDeactivate() {
    if (auto* hub = CurrentLevelManager::Existing()) {
        hub->OnDoorHealthChangedAction.Unsubscribe(this, &DoorManager::OnDoorHealthChanged);
        hub->OnLevelFinishBeforeAction.Unsubscribe(this, &DoorManager::OnLevelFinishBefore);
    }
}

void DoorManager::OnFirstFrame() {
    // Despite its name this key is a flag, not a health: 0 means that no door is in progress, so a
    // full health is stored for the current level. With 1 the saved health stands, and a
    // half-broken door resumes as it was.
    if (PlayerPrefs::GetInt("CurrentDoorHealth") == 0) {
        PlayerPrefs::SetInt("DoorHealth", FullHealth(PlayerPrefs::GetInt("DoorLevel")));
        PlayerPrefs::SetInt("CurrentDoorHealth", 1);
    }
    doorHealth = PlayerPrefs::GetInt("DoorHealth");
    for (auto* chain : {&chainRightTransforms, &chainLeftTransforms})
        for (auto& link : *chain)
            if (auto* l = link.Get()) l->transform().SetLocalScale({0, 0, 0});
    if (auto* lock = lockObject.Get()) lock->SetActive(false);
    // Must come before the call below, which would otherwise return at once. That call deals 0
    // damage just to show the health, but it also breaks the door if the stored health is already
    // 0 or less.
    standing_ = true;
    OnDoorHealthChanged(0);
    StartRoutine(ChainRoutine(true));
    StartRoutine(ChainRoutine(false));
}

void DoorManager::OnDoorHealthChanged(int damage) {
    // Before its first frame the door has no health of its own yet: a hit then would be taken
    // from the placeholder and could break a door that never stood.
    if (doorIsDie || !standing_) return;
    doorHealth -= damage;
    // Saved on each hit, before the clamp: 10 health and a hit of 25 store -15 while the text
    // shows 0. The break resets the flag, so the next door does not read this value.
    PlayerPrefs::SetInt("DoorHealth", doorHealth);
    if (doorHealth <= 0) {
        doorHealth = 0;
        // Raised while doorIsDie is still false, because OnLevelFinishBefore returns early once it
        // is set; setting it first would skip the whole break.
        CurrentLevelManager::Instance()->OnLevelFinishBefore();  // our break handler runs inside
        doorIsDie = true;
    }
    if (auto* text = textDoorHealth.Get()) text->SetText(std::to_string(doorHealth));
}

void DoorManager::OnLevelFinishBefore() {
    if (doorIsDie) return;
    // Coins not yet poured never reach the wallet: the tally waits for the coins in play only.
    if (goldRoutine_) {
        StopRoutine(goldRoutine_);
        goldRoutine_ = {};
    }
    // Replaces the planned number with the coins still active, so the panel waits for no coin that
    // was cashed already or never poured.
    goldNumber = GoldInPlay();
    if (auto* panel = VorletGame::Managers::MenuManager::Instance()->GamePanel()) {
        panel->ballCount = goldNumber;
        panel->OnLevelFinishBeforeAction();
    }
    if (auto* lock = lockObject.Get()) PoolManager::BurstConfettiAt(lock->transform());
    VorletGame::Managers::FeedbackManager::Instance()->GenerateHaptic(
        VorletGame::Managers::HapticType::Success);
    // Clearing the flag and raising the level together make the next door start with the full
    // health of its own level.
    PlayerPrefs::SetInt("CurrentDoorHealth", 0);
    const int level = PlayerPrefs::GetInt("DoorLevel");
    // At the largest int the level stays put, since adding one would overflow.
    PlayerPrefs::SetInt("DoorLevel", level < INT32_MAX ? level + 1 : level);
    for (auto& j : configurableJoints) {
        auto* joint = j.Get();
        if (!joint) continue;
        // These are local copies, so the changed springs take effect only through the setters
        // below.
        platform::JointDrive x = joint->angularXDrive(), yz = joint->angularYZDrive();
        x.positionSpring = 5;
        yz.positionSpring = 5;
        joint->SetAngularXDrive(x);
        joint->SetAngularYZDrive(yz);
    }
    Release(breakingRb);
    for (auto& j : breakingCj)
        if (auto* joint = j.Get()) world().Destroy(joint);
    StartRoutine(FallRoutine());
}

// Runs once for each side, both at the same time. The right chain ends by showing the lock and
// starting the gold; the left one ends by releasing the first-impact bodies.
platform::Routine DoorManager::ChainRoutine(bool right) {
    const auto& links = right ? chainRightTransforms : chainLeftTransforms;
    for (auto& link : links) {
        auto* l = link.Get();
        if (!l) continue;
        platform::Tweens::Scale(l->transform(), platform::Vector3::One(), 0.01f);
        co_await platform::WaitSeconds(0.01f);
        // Looked up again because the link may have been destroyed during the wait.
        if (auto* shaken = link.Get())
            platform::Tweens::ShakeScale(shaken->transform(), 0.05f, 1.f, 10, 90.f, true);
    }
    if (right) {
        if (doorIsDie) co_return;  // a door broken this early shows no lock and pours no gold
        if (auto* lock = lockObject.Get()) lock->SetActive(true);
        // The handle is kept so that the break can stop the pouring halfway.
        goldRoutine_ = StartRoutine(GoldRoutine());
    } else {
        Release(firstImpactRbs);
    }
}

platform::Routine DoorManager::GoldRoutine() {
    goldNumber = GoldCount(PlayerPrefs::GetInt("DoorLevel"));
    // The hub gets the full planned count before the first coin is poured.
    CurrentLevelManager::Instance()->chainBallCount = goldNumber;
    for (int i = 0; i < goldNumber; ++i) {
        platform::SceneObject* coin = PoolManager::Instance()->GetPooledObject("Gold");
        if (coin) {
            if (auto* spawn = trGoldSpawn.Get())
                coin->transform().SetPositionAndRotation(spawn->transform().position(),
                                                         spawn->transform().rotation());
            if (auto* gold = coin->GetComponent<GoldController>()) {
                // Called after the placement, since it queues a height check that reads the coin's
                // position on the next frame.
                gold->ManuelStart();
                pouredGold_.emplace_back(gold);
            }
        }
        // Spreads the pour out: 150 coins take at least 7.5 s.
        co_await platform::WaitSeconds(0.05f);
    }
    // Marks the pouring as finished, so a later break does not stop a routine that has ended.
    goldRoutine_ = {};
}

platform::Routine DoorManager::FallRoutine() {
    doorIsDie = true;
    co_await platform::WaitSeconds(2);
    Release(allConfigurableRb);
    co_await platform::WaitSeconds(1);
    world().Destroy(&sceneObject());
}

int DoorManager::GoldInPlay() const {
    int n = 0;
    // Cashing deactivates a coin, so active ones are those still to be paid: 100 poured and 8
    // cashed give 92.
    for (auto& g : pouredGold_)
        if (auto* gold = g.Get(); gold && gold->sceneObject().activeSelf()) ++n;
    return n;
}

}  // namespace Game::Scripts
