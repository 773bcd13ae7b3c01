// Inflation, taps and the bounce, the cut with its three roundings (the wallet and the damage take
// the ceiling, the flying balloon's label the nearest whole number, the floating text drops the
// fraction), and the worker layout's load, save and unlock.
#include "game/balloons/SpawnManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/managers/FeedbackManager.h"
#include "game/balloons/Baloon.h"
#include "game/balloons/BaloonController.h"
#include "game/balloons/JSONParce.h"
#include "game/balloons/JsonSave.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/WorkerManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/door/PoolManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/MoneyTextController.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

using platform::PlayerPrefs;
using platform::Vector3;
using VorletGame::Managers::FeedbackManager;
using VorletGame::Managers::HapticType;

namespace {

// Null when there is no menu or it has no panel, so callers test the result before use.
UI::GamePanel* Panel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}

// Shop counters from the preference store; a damaged store can hold a negative one, which would put
// the cap at or below an empty balloon's value.
int StoredCounter(const char* key) {
    const int v = PlayerPrefs::GetInt(key, 0);
    if (v >= 0) return v;
    platform::Log::Warning(std::string("SpawnManager: the stored \"") + key + "\" is " + std::to_string(v) +
                           "; 0 is used");
    return 0;
}

// The settings' line through "CBALOON", saturated: a counter near the int limit must not wrap the
// cap negative.
int BaloonCap() { return SpawnManager::CapAt(StoredCounter(SpawnManager::kCBaloonKey)); }

// Without the hub the multiplier is 1, so a cut still pays the plain value rather than nothing.
int IncomeMultiplier() {
    const CurrentLevelManager* hub = CurrentLevelManager::Existing();
    return hub ? hub->incomeMultiplierIndex : 1;
}

void SetHint(bool shown) {
    if (UI::GamePanel* panel = Panel())
        if (platform::SceneObject* hint = panel->tapToSpeedTextObj.Get()) hint->SetActive(shown);
}

}  // namespace

// Points at the live grid, not a copy: what is written through it is seen by all who share the
// platforms. Null while no PlatformManager exists.
std::vector<PlatformPositioner>* SpawnManager::platformPositioners() const {
    PlatformManager* grid = PlatformManager::Existing();
    return grid ? &grid->gridTransforms : nullptr;
}

// The tap bounce scales this parent while inflation scales the body below it, so the two can run
// at once without overwriting each other's size.
platform::SceneObject* SpawnManager::BaloonRoot() const {
    platform::SceneObject* body = curentBaloon.Get();
    return body ? body->parent() : nullptr;
}

int SpawnManager::CapAt(int counter) { return Settings::GameSettings::Current().BaloonCap(counter); }

void SpawnManager::OnActivate() {
    CurrentLevelManager::Instance()->OnBaloonShapeChangedAction.Subscribe(
        this, &SpawnManager::OnBaloonShapeChanged);
}

void SpawnManager::OnDeactivate() {
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing())
        hub->OnBaloonShapeChangedAction.Unsubscribe(this, &SpawnManager::OnBaloonShapeChanged);
}

void SpawnManager::OnBaloonShapeChanged() {
    // The shop stores the new counter before it raises the event.
    baloonClampIndex = BaloonCap();
}

// The order matters. CreateBaloon already inflates once and compares the value with
// baloonClampIndex, so the scale and the cap must be set before it.
void SpawnManager::OnFirstFrame() {
    infilateMultiplier = PlayerPrefs::GetFloat(kInfilateMultiplierKey, 0.f);
    speedUpgrade = PlayerPrefs::GetInt(kSpeedBaloonKey, 0);
    ShowMultiplier();
    balonScale = {1, 1, 1};
    baloonClampIndex = BaloonCap();
    CreateBaloon();
    LoadWorkers();
    InfilateBaloon();
}

void SpawnManager::ShowMultiplier() {
    if (platform::TextMesh3D* t = multiplierText.Get()) {
        char buf[32];
        // The stored number is the bonus on top of 1, so 0.3 is shown as "1.3x".
        std::snprintf(buf, sizeof buf, "%.1fx", static_cast<double>(infilateMultiplier + 1.f));
        t->text = buf;
    }
}

void SpawnManager::SpeedUpgrade(int speed) {
    // The sum is made in double and clamped, so an upgrade near the int limit stops there instead
    // of wrapping to a negative speed.
    speedUpgrade = platform::Mathf::ClampToInt(static_cast<double>(speedUpgrade) + speed);
    PlayerPrefs::SetInt(kSpeedBaloonKey, speedUpgrade);
    OnMultiplierUpgraded();
    SpeedUp();  // the growth follows the upgrade at once, as its multiplier does
}

// Starts from the stored value rather than the field, then updates store, field and label
// together: 0.2 becomes 0.3 and the label reads "1.3x".
void SpawnManager::OnMultiplierUpgraded() {
    const float m = PlayerPrefs::GetFloat(kInfilateMultiplierKey, 0.f) + 0.1f;
    PlayerPrefs::SetFloat(kInfilateMultiplierKey, m);
    infilateMultiplier = m;
    ShowMultiplier();
}

// The rate is rebuilt from zero on each call, so OnFrame can run this every frame without anything
// piling up. With a clickSpeed of 3, a speedUpgrade of 2, workers worth 5 and a clickIndex of 0,
// currentSpeed is 10; an infilateSpeed of 20 then makes infilateCurrentSpeed 30.
void SpawnManager::SpeedUp() {
    speedUpIndex = 0;
    if (auto* grid = platformPositioners())
        for (const PlatformPositioner& p : *grid)
            if (!p.isMergePlatform && p.isFull)
                if (const WorkerMergeController* w = p.platformWorkerMergeController.Get())
                    speedUpIndex += w->mergePoint;
    const CurrentLevelManager* hub = CurrentLevelManager::Existing();
    currentSpeed = clickSpeed + static_cast<float>(static_cast<double>(speedUpgrade) + speedUpIndex +
                                                   (hub ? hub->clickIndex : 0));
    infilateCurrentSpeed = currentSpeed + static_cast<float>(infilateSpeed);
}

// Must run after a worker is placed, moved or removed. OnFrame does not repeat it as it does
// SpeedUp, so an old sum would go on feeding the growth and the isWorkerpOnPlatform test that
// permits it.
void SpawnManager::MultiplierCountUpgraded() {
    multiplierCount = 0;
    if (auto* grid = platformPositioners())
        for (const PlatformPositioner& p : *grid)
            // A worker on a bench rests: it neither pumps nor lets the balloon grow.
            if (p.isFull && !p.isMergePlatform) multiplierCount += p.multiplierCount;
    isWorkerpOnPlatform = multiplierCount != 0;
}

void SpawnManager::AutoClickActive() {
    // Set before ClickAuto, which returns at once while the flag is false.
    isAuto = true;
    ClickAuto();
    SpeedUp();
}

void SpawnManager::AutoClickIsNotActive() {
    isAuto = false;
    SpeedUp();
}

void SpawnManager::CreateBaloon() {
    platform::SceneObject* at = spawnPoint.Get();
    platform::Transform& place = at ? at->transform() : transform();
    platform::SceneObject* root = Instantiate(baloonTemplate, place.position(), place.rotation());
    BaloonController* c = root ? root->GetComponentInChildren<BaloonController>(true) : nullptr;
    choosenController = c;
    if (c) {
        // Must come before the copies below, because it fills choosenBaloonRbs.
        c->ManuelStart();
        currentRigBaloon = c->choosenBaloonRig;
        curentBaloon = c->baloonTr;
        if (platform::SceneObject* body = curentBaloon.Get())
            body->transform().SetLocalScale({2.5f, 2.5f, 2.5f});
        currentBaloonRbs = c->choosenBaloonRbs;
    }
    isInfilate = true;
    baloonIndex = 0;
    // A new balloon's value is 0 or more, so -1 matches none of them and ShowValue is sure to
    // write the fresh label, even if the last balloon showed the same number.
    shownValue_ = -1;
    InfilateBaloon();
}

void SpawnManager::InfilateBaloon() {
    // The rate is in hundredths of scale per second: an infilateCurrentSpeed of 30 and a
    // multiplierCount of 20 give 0.5, so balonScale goes from 1 to 1.5 in one second whatever the
    // frame rate.
    const float k = (infilateCurrentSpeed + multiplierCount) / 100.f;
    balonScale += Vector3::One() * platform::Time::deltaTime() * k;
    // The body starts at 2.5 + 1 * 0.125 = 2.625 and passes 6 once balonScale is above 28.
    platform::SceneObject* body = curentBaloon.Get();
    // Past 6 the body stops growing visibly while the value goes on rising.
    if (body && body->transform().localScale().x <= 6.f)
        body->transform().SetLocalScale(Vector3{2.5f, 2.5f, 2.5f} + balonScale * 0.125f);
    // With the counter at 0 the value is 0 at scale 1 and 5 at scale 1.5. With the counter at 2
    // each unit of scale is worth 30, so the balloon starts at 20 and reaches 35 at scale 1.5.
    baloonIndex = balonScale.x * (static_cast<float>(StoredCounter(kBaloonIndexKey)) * 10.f + 10.f) - 10.f;
    ShowValue();
    // A new balloon already past the cap (damaged counters) is cut next frame, not recursively now.
    if (!cutting_ && baloonIndex >= static_cast<float>(baloonClampIndex)) CutBaloon();
}

void SpawnManager::ShowValue() {
    const int value = static_cast<int>(std::ceil(baloonIndex));
    if (value == shownValue_) return;
    shownValue_ = value;
    BaloonController* c = choosenController.Get();
    if (platform::TextMesh3D* t = c ? c->choosenText.Get() : nullptr) t->text = std::to_string(value);
}

// Pays out, launches the flying balloon, removes the inflating one and starts the next.
// CreateBaloon must come last: it replaces curentBaloon and currentRigBaloon and resets
// baloonIndex, all of which the earlier steps still read.
void SpawnManager::CutBaloon() {
    platform::SceneObject* body = curentBaloon.Get();
    if (!body) return;  // nothing inflating yet
    isInfilate = false;
    FeedbackManager::Instance()->GenerateHaptic(HapticType::HeavyImpact);
    balonScale = {1, 1, 1};
    body->SetActive(false);

    // Take a value of 34.2, an income of 5 and a multiplier of 2. The ceiling is 35, so the wallet
    // gets 2 * (35 + 5) = 80 and the door takes 35; the flying label reads 34 and the floating
    // text shows 2 * (5 + 34) = 78.
    const int ceiling = platform::Mathf::ClampToInt(std::ceil(baloonIndex));
    const int income = PlayerPrefs::GetInt(kIncomeKey, 0);
    const int multiplier = IncomeMultiplier();
    if (UI::GamePanel* panel = Panel())
        panel->OnMoneyChanged(platform::Mathf::ClampToInt(static_cast<double>(multiplier) *
                                                          (static_cast<double>(ceiling) + income)),
                              false, false);

    platform::SceneObject* at = spawnPoint.Get();
    platform::Transform& place = at ? at->transform() : transform();
    if (platform::SceneObject* flying = Instantiate(currentRigBaloon, place.position(), place.rotation())) {
        // The flying balloon takes over the body's size, so the swap does not show as a jump. This
        // has to be read before the root is destroyed below.
        flying->transform().SetLocalScale(body->transform().localScale());
        if (auto* label = flying->GetComponentInChildren<platform::TextMesh3D>(true))
            label->text = std::to_string(platform::Mathf::RoundToInt(baloonIndex));
        // Baloon::baloonIndex starts at 0, so without this the balloon would bring no damage to
        // the door.
        if (auto* baloon = flying->GetComponentInChildren<Baloon>(true)) baloon->baloonIndex = ceiling;
    }
    // The parent is destroyed rather than the body alone, so that nothing of the old balloon stays
    // behind at the spawn point.
    if (platform::SceneObject* root = body->parent()) world().Destroy(root);

    if (PoolManager* pools = PoolManager::Existing())
        if (platform::SceneObject* text = pools->GetPooledObject("TextMoney")) {
            text->transform().SetPositionAndRotation(transform().position() + Vector3{0, 0.5f, -1},
                                                     platform::Quaternion::Identity());
            if (auto* money = text->GetComponent<UI::MoneyTextController>())
                money->ManuelStart(
                    platform::Mathf::ClampToInt(static_cast<double>(multiplier) *
                                                (static_cast<double>(income) + std::trunc(baloonIndex))));
        }
    ++baloonsCut;
    // CreateBaloon ends in InfilateBaloon, which could call back into this method. With a counter
    // of 3 a new balloon starts at 30, so a cap of 30 or less would nest cuts without end if this
    // flag were not up.
    cutting_ = true;
    CreateBaloon();
    cutting_ = false;
}

// `time` holds the seconds since the last tap. Taps and the idle drop change clickSpeed first,
// SpeedUp then folds it into the rate, and the growth comes last so that it uses this frame's
// rate.
void SpawnManager::OnFrame() {
    time += platform::Time::deltaTime();
    const bool tutorial = TutorialManager::Running() != nullptr;
    if (platform::Input::GetMouseButtonDown()) {
        time = 0;
        FeedbackManager::Instance()->GenerateHaptic(HapticType::SoftImpact);
        // A quick second tap takes over from the swelling still under way, so two tweens do not
        // pull at the same scale.
        clickBigTween.Kill();
        if (!tutorial && isTextActive) {
            SetHint(false);
            isTextActive = false;
        }
        if (platform::SceneObject* root = BaloonRoot()) {
            // The callback holds a Ref and tests it, so a tween that ends after this object is
            // gone does nothing.
            platform::Ref<SpawnManager> self(this);
            clickBigTween = platform::Tweens::Scale(root->transform(), 1.3f, 0.1f).OnComplete([self] {
                if (SpawnManager* s = self.Get()) s->FixClickedBaloon();
            });
        }
        // Each tap adds clickPlusIndex until clickBorderIndex is reached; more taps then only keep
        // the bonus alive by resetting `time`.
        clickSpeed = std::min(clickSpeed + clickPlusIndex, static_cast<float>(clickBorderIndex));
        clickAnimSpeed = std::min(clickAnimSpeed + 0.1f, clickAnimSpeedBorder);
        ++taps;
    }
    if (time > 2) {
        clickSpeed = 0;
        // Held at 2 so that it does not grow while idle. The next frame passes 2 again and repeats
        // this block, but isTextActive keeps the hint from being switched on more than once.
        time = 2;
        clickAnimSpeed = 0;
        if (!tutorial && !isTextActive) {
            SetHint(true);
            isTextActive = true;
        }
    }
    // Every input of the rate counts from the frame it changes: a tap, the bonus dropping after
    // 2 s, an upgrade, the automatic tap starting or ending, a worker moved.
    SpeedUp();
    if (isInfilate && isWorkerpOnPlatform) InfilateBaloon();
}

void SpawnManager::FixClickedBaloon() {
    clickNormalTween.Kill();
    platform::SceneObject* root = BaloonRoot();
    if (!root) return;
    platform::Ref<SpawnManager> self(this);
    // A tap during automatic tapping takes over clickBigTween, which carried the automatic loop.
    // Going on to ClickAuto from here picks the loop up again.
    if (isAuto) {
        clickNormalTween = platform::Tweens::Scale(root->transform(), 1.f, 0.05f).OnComplete([self] {
            if (SpawnManager* s = self.Get()) s->ClickAuto();
        });
    } else {
        clickNormalTween = platform::Tweens::Scale(root->transform(), 1.f, 0.1f);
    }
}

// Swells the balloon for 0.05 s, then FixClickerAuto shrinks it for 0.05 s and calls back here, so
// one automatic bounce takes 0.1 s. Both test isAuto at each turn, which is how clearing the flag
// ends the loop.
void SpawnManager::ClickAuto() {
    if (!isAuto) return;
    clickBigTween.Kill();
    platform::SceneObject* root = BaloonRoot();
    if (!root) return;
    platform::Ref<SpawnManager> self(this);
    clickBigTween = platform::Tweens::Scale(root->transform(), 1.3f, 0.05f).OnComplete([self] {
        if (SpawnManager* s = self.Get()) s->FixClickerAuto();
    });
}

void SpawnManager::FixClickerAuto() {
    if (!isAuto) return;
    clickNormalTween.Kill();
    platform::SceneObject* root = BaloonRoot();
    if (!root) return;
    platform::Ref<SpawnManager> self(this);
    clickNormalTween = platform::Tweens::Scale(root->transform(), 1.f, 0.05f).OnComplete([self] {
        if (SpawnManager* s = self.Get()) s->ClickAuto();
    });
}

// ---- the worker layout ----------------------------------------------------------------------

void SpawnManager::FitLayoutToGrid() {
    // The reader and the writer index entries and platforms by the same number.
    auto* grid = platformPositioners();
    const size_t n = grid ? grid->size() : 0;
    auto& entries = saveClassWorker.saveWorkers;
    if (entries.size() == n) return;
    const JSONParce* defaults = JSONParce::Existing();
    // A new entry takes the default of its own index. With 6 entries read and 8 platforms, entries
    // 6 and 7 come from the default layout, or are unlocked and empty if it has none there.
    while (entries.size() < n) {
        const size_t i = entries.size();
        const auto* d = defaults ? &defaults->saveClassWorker.saveWorkers : nullptr;
        entries.push_back(d && i < d->size() ? (*d)[i] : SaveWorker{});
    }
    // After the loop this can only shorten: entries beyond the last platform are dropped.
    entries.resize(n);
}

void SpawnManager::LoadWorkers() {
    std::string why;
    if (std::optional<SaveClassWorker> read = JsonSave::Read(&why)) {
        saveClassWorker = std::move(*read);
    } else {
        const std::filesystem::path file = JsonSave::Path();
        // Having no file is normal on a first run or in a memory-only store. It is logged as an
        // error only when the settings say that a layout was written before.
        if (!file.empty() && PlayerPrefs::GetInt(JSONParce::kJsonKey, 0) != 0)
            platform::Log::Error("Worker layout " + file.string() + " is " + why +
                                 "; the default layout is written again");
        const JSONParce* defaults = JSONParce::Existing();
        saveClassWorker = defaults ? defaults->saveClassWorker : SaveClassWorker{};
        // Fitted before the save, so the file written matches the grid's size from the start.
        FitLayoutToGrid();
        JsonSave::Save(saveClassWorker);
    }
    auto* grid = platformPositioners();
    if (grid && saveClassWorker.saveWorkers.size() != grid->size()) {
        platform::Log::Warning("Worker layout has " + std::to_string(saveClassWorker.saveWorkers.size()) +
                               " entries for " + std::to_string(grid->size()) +
                               " platforms; missing ones take the default layout's");
        FitLayoutToGrid();
    }
    if (!grid) return;
    // The sizes agree by now, so entry i can index the grid directly.
    for (size_t i = 0; i < saveClassWorker.saveWorkers.size(); ++i) {
        const SaveWorker& e = saveClassWorker.saveWorkers[i];
        PlatformPositioner& p = (*grid)[i];
        // Only a lock is applied here; an unlocked entry leaves the platform as the scene set it.
        if (e.isLocked) {
            p.isLocked = true;
            if (platform::SceneObject* overlay = p.platformTr.Get()) overlay->SetActive(true);
        }
        if (e.isFull)
            if (platform::SceneObject* tr = p.platformTr.Get())
                if (WorkerManager* workers = WorkerManager::Instance())
                    workers->CreateWorker(*tr, e.workerLevel);
    }
}

// The grid is the source and the record is overwritten from it, except v3Worker, which keeps the
// value it was loaded with.
void SpawnManager::SaveWorkers() {
    FitLayoutToGrid();
    if (auto* grid = platformPositioners())
        for (size_t i = 0; i < grid->size(); ++i) {
            const PlatformPositioner& p = (*grid)[i];
            SaveWorker& e = saveClassWorker.saveWorkers[i];
            e.isLocked = p.isLocked;
            const WorkerMergeController* w = p.platformWorkerMergeController.Get();
            e.isFull = p.isFull;
            // The level is saved as 0 unless the platform is full and its worker still exists, so
            // an empty platform keeps no trace of an earlier worker.
            e.workerLevel = p.isFull && w ? w->mergeIndex : 0;
        }
    JsonSave::Save(saveClassWorker);
}

// For a null or unknown object IndexOf gives -1 and At gives null, so nothing is unlocked, though
// the layout is still saved. The flag must change before SaveWorkers, which copies it into the
// file.
void SpawnManager::OpenTheLock(platform::SceneObject* tr) {
    if (PlatformManager* grid = PlatformManager::Existing())
        if (PlatformPositioner* p = grid->At(grid->IndexOf(tr))) {
            p->isLocked = false;
            if (platform::SceneObject* overlay = p->platformTr.Get()) overlay->SetActive(false);
        }
    SaveWorkers();
}

}  // namespace Game::Scripts
