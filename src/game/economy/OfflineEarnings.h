// Coming back pays for the time away: what the workers on pumping platforms earned at the rate they
// had when the game closed, for at most a capped span, nothing for time the clock went backwards.
// The quit moment and the rate are saved with the rest (at quit, on going to the background and
// every few seconds); a start after more than a minute away shows the "while you were away" panel,
// paid on COLLECT, or twice over by a rewarded advertisement watched to its end. Behind a game
// setting, on by default.
#pragma once

#include <cstdint>

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

class SpawnManager;

class OfflineEarnings : public VorletGame::Utilities::Singleton<OfflineEarnings> {
public:
    static constexpr const char* kQuitTimeKey = "QuitTime";       // wall-clock seconds, as text
    static constexpr const char* kRateKey = "OfflineRate";        // money per second at that moment
    static constexpr const char* kPendingKey = "OfflinePending";  // earned away, not collected yet
    static constexpr double kMinimumAway = 60;                    // shorter absences pay nothing

    platform::Ref<platform::SceneObject> panel;  // the "while you were away" panel
    platform::Ref<platform::UiText> amountText;  // "+$1234"
    platform::Ref<platform::UiText> awayText;    // "1 h 20 min"
    float saveEverySeconds = 10;                 // real time between two saves of the moment

    // The money per second that the workers on pumping platforms make with no taps and no
    // power-up: one balloon's pay over the seconds one balloon takes to fill.
    static double IdleRate(const SpawnManager& spawner);
    // What an absence of `away` seconds pays at `rate`, capped at `capSeconds`.
    static int32_t Earned(double away, double rate, double capSeconds);

    int32_t pending() const { return pending_; }
    double awaySeconds() const { return away_; }

    void Collect();  // COLLECT: pays what is pending
    void Double();   // the rewarded advertisement: twice what is pending, once it was watched

    // Writes the moment, and the rate now.
    void SaveMoment(bool withRate = true);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    void Pay(int32_t amount);
    void Close();

    int32_t pending_ = 0;
    double away_ = 0;
    float sinceSave_ = 0;
    bool started_ = false;
};

}  // namespace Game::Scripts
