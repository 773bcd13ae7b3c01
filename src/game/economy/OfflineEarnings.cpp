#include "game/economy/OfflineEarnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/balloons/SpawnManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/RewardedAd.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {

using platform::PlayerPrefs;

namespace {

UI::GamePanel* Panel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}

std::string AwayText(double seconds) {
    const long minutes = static_cast<long>(seconds / 60);
    char buf[48];
    if (minutes >= 60)
        std::snprintf(buf, sizeof buf, "%ld h %ld min", minutes / 60, minutes % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld min", minutes);
    return buf;
}

}  // namespace

double OfflineEarnings::IdleRate(const SpawnManager& s) {
    if (!s.isWorkerpOnPlatform) return 0;
    // The rate without the tap bonus and the automatic tap.
    const double k =
        (static_cast<double>(s.infilateSpeed) + s.speedUpgrade + s.speedUpIndex + s.multiplierCount) / 100.0;
    const int level = std::max(0, PlayerPrefs::GetInt(SpawnManager::kBaloonIndexKey, 0));
    const double perSecond = k * (10.0 * level + 10.0);
    const double toFill = static_cast<double>(s.baloonClampIndex) - 10.0 * level;
    if (perSecond <= 0 || toFill <= 0) return 0;
    const CurrentLevelManager* hub = CurrentLevelManager::Existing();
    const double multiplier = hub ? hub->incomeMultiplierIndex : 1;
    // In doubles: a cap and an income near the int limit must not wrap.
    const double pay = multiplier * (static_cast<double>(s.baloonClampIndex) +
                                     static_cast<double>(PlayerPrefs::GetInt(SpawnManager::kIncomeKey, 0)));
    return pay / (toFill / perSecond);
}

int32_t OfflineEarnings::Earned(double away, double rate, double capSeconds) {
    if (!(away > kMinimumAway) || !(rate > 0)) return 0;  // too short, or the clock went back
    const double paid = std::floor(rate * std::min(away, std::max(0.0, capSeconds)));
    return static_cast<int32_t>(std::min<double>(paid, 2'000'000'000));
}

void OfflineEarnings::OnFirstFrame() {
    started_ = true;
    if (platform::SceneObject* p = panel.Get()) p->SetActive(false);
    const auto& settings = Settings::GameSettings::Current();
    const double now = world().System<platform::WallClock>().Now();
    const std::string quit = PlayerPrefs::GetString(kQuitTimeKey, "");
    if (settings.whileYouWereAway && !quit.empty()) {
        char* end = nullptr;
        const double then = std::strtod(quit.c_str(), &end);
        if (end && *end == '\0' && std::isfinite(then)) {
            away_ = now - then;
            pending_ = Earned(away_, PlayerPrefs::GetFloat(kRateKey, 0.f), settings.offlineCapSeconds);
        } else {
            platform::Log::Warning(
                "OfflineEarnings: the stored quit moment is not a number; nothing is paid");
        }
    }
    // What an earlier start showed and the player never collected (quit with the panel open) is
    // still owed: it was counted as away time already and would otherwise be lost.
    const int owed = std::max(0, PlayerPrefs::GetInt(kPendingKey, 0));
    pending_ = static_cast<int32_t>(std::min<int64_t>(int64_t{pending_} + owed, 2'000'000'000));
    PlayerPrefs::SetInt(kPendingKey, pending_);
    if (pending_ > 0) {
        if (platform::UiText* t = amountText.Get()) t->text = "+$" + std::to_string(pending_);
        if (platform::UiText* t = awayText.Get())
            t->text = AwayText(std::min(away_, static_cast<double>(settings.offlineCapSeconds)));
        if (platform::SceneObject* p = panel.Get()) p->SetActive(true);
    }
    // This absence is counted: a crash before the next save must not pay it twice. The rate stays
    // the stored one until the workers are back on their platforms.
    SaveMoment(false);
}

void OfflineEarnings::OnFrame() {
    sinceSave_ += platform::Time::unscaledDeltaTime();
    if (sinceSave_ >= saveEverySeconds) SaveMoment();
}

void OfflineEarnings::OnApplicationQuit() {
    if (started_) SaveMoment();
}

void OfflineEarnings::OnApplicationPause(bool paused) {
    if (paused && started_) SaveMoment();
}

void OfflineEarnings::SaveMoment(bool withRate) {
    sinceSave_ = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.3f", world().System<platform::WallClock>().Now());
    PlayerPrefs::SetString(kQuitTimeKey, buf);
    if (!withRate) return;
    const SpawnManager* spawner = SpawnManager::Existing();
    PlayerPrefs::SetFloat(kRateKey, spawner ? static_cast<float>(IdleRate(*spawner)) : 0.f);
}

void OfflineEarnings::Collect() { Pay(pending_); }

void OfflineEarnings::Double() {
    if (pending_ <= 0) return;
    platform::Ref<OfflineEarnings> self(this);
    RewardedAd::Show([self] {
        if (OfflineEarnings* o = self.Get())
            o->Pay(o->pending_ > 1'000'000'000 ? 2'000'000'000 : o->pending_ * 2);
    });
}

void OfflineEarnings::Pay(int32_t amount) {
    if (pending_ <= 0) return;  // paid once
    pending_ = 0;
    PlayerPrefs::SetInt(kPendingKey, 0);  // in the same flush as the money it became
    if (UI::GamePanel* p = Panel()) p->OnMoneyChanged(amount, false, false);
    Close();
}

void OfflineEarnings::Close() {
    if (platform::SceneObject* p = panel.Get()) p->SetActive(false);
}

}  // namespace Game::Scripts
