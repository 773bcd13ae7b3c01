#include "platform/services/SocialSdkManager.h"

#include <memory>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/SocialSdk.h"

namespace platform {

void SocialSdkManager::OnCreate() {
    World& w = world();
    w.System<AnalyticsSdk>().Initialize();
    SocialSdk& social = w.System<SocialSdk>();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The callbacks outlive this behaviour: they hold the world (which owns the SDK), not it.
    auto pausedAt = std::make_shared<std::optional<float>>();
    social.Init(
        social.settings(),
        [&social] {
            if (social.IsInitialized())
                social.ActivateApp();
            else
                Log::Error(kInitFailedLine);
        },
        [&w, pausedAt](bool isGameShown) {
            // Coming back restores the time scale it found, so a game paused by a menu stays paused.
            if (!isGameShown) {
                *pausedAt = w.time().timeScale;
                w.SetTimeScale(0);
            } else {
                w.SetTimeScale(pausedAt->value_or(1.f));
                pausedAt->reset();
            }
        });
}

}  // namespace platform
