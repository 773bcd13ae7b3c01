/*
 * Loads a deployment's settings from JSON, creates the file from an example on first use, and
 * replaces the developer code hash in it. LoadFromDataFolder makes sure of the file where it can
 * and then hands over to Load, which starts from empty defaults and fills in the fields of the
 * right type. StoreDeveloperCodeHash works on the JSON itself rather than on the struct, so keys
 * unknown to the struct survive the rewrite.
 */
#include "platform/services/DeploymentSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

const char* const kSafeDefaults = "no developer device, and no developer code is accepted until one is set";

Json DefaultsObject() {
    // Each inner pair starts with a string, so the list becomes a JSON object; the ordered type
    // writes the keys in this order.
    return Json{{"adSdkKey", ""},
                {"interstitialAdUnitId", ""},
                {"rewardedAdUnitId", ""},
                {"deviceUniqueIds", Json::array()},
                {"developerCodeHash", ""}};
}

// Parses the file's text into an object, or says why not.
bool ParseObject(const std::string& text, Json& out, std::string& why) {
    // With exceptions off, a syntax error comes back as a discarded value instead of a throw.
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        why = "it must hold a JSON object";
        return false;
    }
    return true;
}

// Leaves the field as it was when the key is missing, and also when the type is wrong, which is
// logged.
void ReadString(const Json& j, const char* name, std::string& field, const std::filesystem::path& file) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (it->is_string())
        field = it->get<std::string>();
    else
        Log::Error("Deployment settings " + file.string() + ": field '" + name +
                   "' must be a string; keeping its default");
}

}  // namespace

bool DeploymentSettings::IsDeveloperDevice(std::string_view deviceId) const {
    // An empty id never matches, even if the list holds an empty string.
    return !deviceId.empty() &&
           std::find(deviceUniqueIds.begin(), deviceUniqueIds.end(), deviceId) != deviceUniqueIds.end();
}

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& file, bool* ok) {
    // Cleared first so that both early returns report failure without setting it again.
    if (ok) *ok = false;
    DeploymentSettings s;
    std::string readError;
    std::optional<std::string> text = AtomicFile::Read(file, &readError);
    if (!text) {
        Log::Error("Deployment settings " + file.string() + " cannot be read (" + readError + "); " +
                   kSafeDefaults);
        return s;
    }
    Json j;
    std::string why;
    if (!ParseObject(*text, j, why)) {
        Log::Error("Deployment settings " + file.string() + " are malformed (" + why + "); " + kSafeDefaults);
        return s;
    }
    ReadString(j, "adSdkKey", s.adSdkKey, file);
    ReadString(j, "interstitialAdUnitId", s.interstitialAdUnitId, file);
    ReadString(j, "rewardedAdUnitId", s.rewardedAdUnitId, file);
    ReadString(j, "developerCodeHash", s.developerCodeHash, file);
    if (auto it = j.find("deviceUniqueIds"); it != j.end()) {
        // Taken as a whole or not at all: ["a", 5] gives no developer device. Checking first also
        // keeps get from throwing on a wrong type halfway through.
        bool strings = it->is_array() &&
                       std::all_of(it->begin(), it->end(), [](const Json& e) { return e.is_string(); });
        if (strings)
            for (const Json& e : *it) s.deviceUniqueIds.push_back(e.get<std::string>());
        else
            Log::Error("Deployment settings " + file.string() +
                       ": field 'deviceUniqueIds' must be a list of strings; no developer device");
    }
    // Fields of the wrong type do not change this; it says that the file was read and held an
    // object.
    if (ok) *ok = true;
    return s;
}

DeploymentSettings DeploymentSettings::LoadFromDataFolder(const std::filesystem::path& dataFolder,
                                                          const std::filesystem::path& exampleFile,
                                                          bool* ok) {
    const std::filesystem::path file = dataFolder / kFileName;
    std::error_code ec;
    // The example is used only when no file exists, so a deployment's own settings are not
    // overwritten. The error_code form reports failures without throwing.
    if (!std::filesystem::exists(file, ec)) {
        std::string why;
        if (std::optional<std::string> example = AtomicFile::Read(exampleFile, &why)) {
            std::filesystem::create_directories(dataFolder, ec);
            // If the copy cannot be written, Load below meets the missing file, logs the error and
            // clears *ok.
            if (AtomicFile::Write(file, *example))
                Log::Info("Deployment settings made at " + file.string() + " from " + exampleFile.string());
        } else {
            Log::Error("Deployment settings " + file.string() + " do not exist and the example " +
                       exampleFile.string() + " cannot be read (" + why + "); " + kSafeDefaults);
            // This path returns without calling Load, so it has to report the failure itself.
            if (ok) *ok = false;
            return {};
        }
    }
    return Load(file, ok);
}

bool DeploymentSettings::StoreDeveloperCodeHash(const std::filesystem::path& file, std::string_view hash,
                                                std::string* error) {
    // Used only when there is no file yet. ParseObject replaces the whole object, so an existing
    // file gains no default keys it lacked.
    Json j = DefaultsObject();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string why;
        std::optional<std::string> text = AtomicFile::Read(file, &why);
        // The read is tested first, so ParseObject gets text only when there is some, and why
        // comes from the step that failed.
        if (!text || !ParseObject(*text, j, why)) {
            // Rewriting a broken file would throw away whatever keys it still holds.
            if (error)
                *error = "Deployment settings " + file.string() + " cannot be used (" + why +
                         "); fix or remove it first.";
            return false;
        }
    }
    // Replaces the value in place or adds the key at the end; the other keys keep their values and
    // order.
    j["developerCodeHash"] = std::string(hash);
    if (!AtomicFile::Write(file, j.dump(2) + "\n")) {
        if (error) *error = "Deployment settings " + file.string() + " cannot be written.";
        return false;
    }
    return true;
}

}  // namespace platform
