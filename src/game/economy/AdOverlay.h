// The full-screen view of the simulated network's ads: a canvas on top of everything with the ad,
// its countdown and a close button ("AdCloseButton"). Built in headless runs too, so scripts and
// tests can press it.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/services/AdPresenter.h"

namespace platform {
class SceneObject;
class UiText;
class World;
}  // namespace platform

namespace Game::Scripts {

class AdOverlay : public platform::AdPresenter {
public:
    static constexpr const char* kCloseButton = "AdCloseButton";
    static constexpr const char* kClickArea = "AdClickArea";
    static constexpr const char* kCountdownText = "AdCountdownText";
    static constexpr int kSortingOrder = 30000;

    // Makes sure the world has its UI service now, outside any frame phase that walks the services.
    explicit AdOverlay(platform::World& world);
    ~AdOverlay() override;

    void Open(const platform::AdInfo& ad, float seconds) override;
    void Tick(float secondsLeft, bool rewardEarned) override;
    void Close() override;

    bool isOpen() const;
    std::string countdownText() const;

private:
    void Build();

    platform::World& world_;
    platform::AdFormat format_ = platform::AdFormat::Interstitial;
    platform::Ref<platform::SceneObject> root_;
    platform::Ref<platform::SceneObject> ownEventSystem_;
    platform::Ref<platform::UiText> title_, network_, countdown_;
    int shownWhole_ = -1;
    bool shownEarned_ = false;
};

}  // namespace Game::Scripts
