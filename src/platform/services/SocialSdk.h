// The simulated social SDK: initialisation with its own settings (app id, client token, start-up
// flags), the app-activation event, and the hide callback fed by the window's visibility.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class World;

struct SocialSdkSettings {
    std::string appId;        // socialAppId in the deployment settings; none: initialising fails
    std::string clientToken;  // socialClientToken; a secret, never logged
    bool autoLogAppEvents = true;
    bool advertiserIdCollection = false;

    // The social fields of a deployment file; missing ones keep their defaults.
    static SocialSdkSettings Load(const std::filesystem::path& deploymentFile);
};

class SocialSdk : public WorldSystem {
public:
    using InitCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;

    explicit SocialSdk(World& world) : world_(world) {}

    // The current world's SDK.
    static SocialSdk& Current();

    void Configure(SocialSdkSettings settings) { settings_ = std::move(settings); }
    void ConfigureFromDeployment(const std::filesystem::path& deploymentFile) {
        settings_ = SocialSdkSettings::Load(deploymentFile);
    }
    const SocialSdkSettings& settings() const { return settings_; }

    bool IsInitialized() const { return initialized_; }
    // onInit runs in a later frame on the main thread, whether or not initialising worked; the
    // hide callback is kept for the rest of the world.
    void Init(const SocialSdkSettings& settings, InitCallback onInit, HideCallback onHide);
    // The app-activation event; ignored (with a warning) before initialisation.
    void ActivateApp();
    int activationsSent() const { return activations_; }

    // The app calls this from Window::OnVisibilityChanged (true: minimised or hidden). The hide
    // callback hears of changes only, at once: shown false when hidden, true when shown again.
    void OnWindowVisibilityChanged(bool hidden);

    void OnAfterRoutines(World&) override;

private:
    World& world_;
    SocialSdkSettings settings_;
    bool initialized_ = false;
    bool gameShown_ = true;
    int activations_ = 0;
    HideCallback onHide_;
    struct PendingInit {
        int64_t frame;  // asked in this frame, answered in a later one
        bool succeeds;
        InitCallback callback;
    };
    std::vector<PendingInit> pending_;
};

}  // namespace platform
