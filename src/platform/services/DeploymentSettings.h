// Settings that belong to a deployment, not to the code: the ad SDK key and ad units, the
// developer devices and the developer code's hash. Kept in <data>/deployment.json, which is
// copied from assets/deployment.example.json on first run. A missing or malformed file gives
// safe defaults: no developer device, and no developer code is accepted until one is set.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DeploymentSettings {
    std::string adSdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::vector<std::string> deviceUniqueIds;  // DeviceInfo::UniqueId() of developer devices
    std::string developerCodeHash;             // DeveloperCode::Hash(); "" accepts no code

    static constexpr const char* kFileName = "deployment.json";
    static constexpr const char* kExampleFileName = "deployment.example.json";

    bool IsDeveloperDevice(std::string_view deviceId) const;

    // One error line and the defaults when the file is missing or not a JSON object; a field of
    // the wrong type keeps its default (one error line naming it). *ok tells whether it was read.
    static DeploymentSettings Load(const std::filesystem::path& file, bool* ok = nullptr);
    // <dataFolder>/deployment.json, first copied from exampleFile when it does not exist yet.
    static DeploymentSettings LoadFromDataFolder(const std::filesystem::path& dataFolder,
                                                 const std::filesystem::path& exampleFile,
                                                 bool* ok = nullptr);
    // Sets developerCodeHash in the file atomically, keeping every other field (a missing file is
    // made with the default fields). False with the reason in *error when the file is malformed
    // or cannot be written; the file is then left as it was.
    static bool StoreDeveloperCodeHash(const std::filesystem::path& file, std::string_view hash,
                                       std::string* error = nullptr);
};

}  // namespace platform
