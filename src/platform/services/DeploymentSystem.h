// The world's deployment settings, read once at start (see DeploymentSettings). Until something
// opens them they are the safe defaults.
#pragma once

#include <filesystem>

#include "platform/core/WorldSystem.h"
#include "platform/services/DeploymentSettings.h"

namespace platform {

class DeploymentSystem : public WorldSystem {
public:
    explicit DeploymentSystem(World&) {}

    const DeploymentSettings& settings() const { return settings_; }
    void Set(DeploymentSettings settings) { settings_ = std::move(settings); }
    // <dataFolder>/deployment.json, copied from exampleFile on first run.
    void Open(const std::filesystem::path& dataFolder, const std::filesystem::path& exampleFile) {
        settings_ = DeploymentSettings::LoadFromDataFolder(dataFolder, exampleFile);
    }
    // A file named on the command line.
    void OpenFile(const std::filesystem::path& file) { settings_ = DeploymentSettings::Load(file); }

    // Is this machine (DeviceInfo::UniqueId) a developer device?
    bool IsDeveloperDevice() const;

private:
    DeploymentSettings settings_;
};

}  // namespace platform
