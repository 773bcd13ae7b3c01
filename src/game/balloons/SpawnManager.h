// The heart of the game loop: keeps one balloon inflating on the spawn point, grows it by the
// workers' combined power, counts taps, cuts the balloon at its cap (paying, releasing a flying
// balloon, floating the amount) and owns the worker layout's load, save and unlock.
#pragma once

#include <vector>

#include "framework/managers/Singleton.h"
#include "game/balloons/PlatformPositioner.h"
#include "game/balloons/SaveClassWorker.h"
#include "platform/core/Template.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextMesh3D.h"
#include "platform/tween/Tween.h"

namespace Game::Scripts {

class BaloonController;

class SpawnManager : public VorletGame::Utilities::Singleton<SpawnManager> {
public:
    static constexpr const char* kInfilateMultiplierKey = "infilateMultiplier";
    static constexpr const char* kSpeedBaloonKey = "SpeedBaloon";
    static constexpr const char* kBaloonIndexKey = "BaloonIndex";
    static constexpr const char* kCBaloonKey = "CBALOON";
    static constexpr const char* kIncomeKey = "Income";

    // The value at which a balloon of level counter `counter` is cut (the game settings' line).
    static int CapAt(int counter);

    platform::Template baloonTemplate;
    platform::Ref<platform::SceneObject> spawnPoint;
    bool isInfilate = false;
    platform::Ref<platform::SceneObject> curentBaloon;  // the body; its parent is the balloon's root
    std::vector<platform::Ref<platform::Rigidbody>> currentBaloonRbs;
    int infilateSpeed = 1;
    float infilateCurrentSpeed = 1;
    SaveClassWorker saveClassWorker;
    platform::Ref<BaloonController> choosenController;
    platform::Template currentRigBaloon;
    float baloonIndex = 0;
    float multiplierCount = 0;
    float infilateMultiplier = 1;
    platform::Ref<platform::TextMesh3D> multiplierText;
    int speedUpgrade = 0;
    float currentSpeed = 0;
    int speedUpIndex = 0;
    platform::Vector3 balonScale{1, 1, 1};
    float clickSpeed = 0;
    int clickBorderIndex = 5;
    float clickPlusIndex = 0.2f;
    float clickAnimSpeed = 0;
    float clickAnimSpeedBorder = 1.5f;
    float time = 0;
    bool isWorkerpOnPlatform = false;
    bool isAuto = false;
    bool isTextActive = false;
    platform::Tween clickBigTween, clickNormalTween;
    int baloonClampIndex = 0;
    int baloonsCut = 0;  // balloons cut since start
    int taps = 0;        // presses counted since start (what a tap meter pulses on)

    // The platform grid, the same records the platform manager holds.
    std::vector<PlatformPositioner>* platformPositioners() const;

    void CutBaloon();
    void SpeedUpgrade(int speed);
    void OnMultiplierUpgraded();
    // Recomputes the inflation speed from the tap bonus, the speed upgrades, the automatic tap and
    // the workers on pumping platforms. Runs every frame too, so no change waits for a worker move.
    void SpeedUp();
    void MultiplierCountUpgraded();
    void AutoClickActive();
    void AutoClickIsNotActive();
    void LoadWorkers();
    void SaveWorkers();
    void OpenTheLock(platform::SceneObject* tr);

    void CreateBaloon();
    void InfilateBaloon();
    void FixClickedBaloon();
    void ClickAuto();
    void FixClickerAuto();

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void OnBaloonShapeChanged();
    void ShowMultiplier();
    void ShowValue();
    platform::SceneObject* BaloonRoot() const;
    void FitLayoutToGrid();

    bool cutting_ = false;  // a cut makes the next balloon, which must not cut in the same call
    int shownValue_ = -1;   // the value text's last number, so that it is only rewritten on change
};

}  // namespace Game::Scripts
