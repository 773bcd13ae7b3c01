/*
 * Simulates a social SDK whose initialisation answers in a later frame. Init stores the settings
 * and queues a request with its outcome already decided by whether an app id is present.
 * OnAfterRoutines delivers the requests that are due, and ActivateApp counts only once one has
 * succeeded. Window visibility changes go straight to the hide callback without waiting for
 * initialisation.
 */
#include "platform/services/SocialSdk.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/AtomicFile.h"

namespace platform {
namespace {

// A missing key or a value of another type leaves the field as it was, so defaults survive a
// partly wrong file.
void ReadString(const nlohmann::json& j, const char* name, std::string& field) {
    if (auto it = j.find(name); it != j.end() && it->is_string()) field = it->get<std::string>();
}
void ReadBool(const nlohmann::json& j, const char* name, bool& field) {
    if (auto it = j.find(name); it != j.end() && it->is_boolean()) field = it->get<bool>();
}

}  // namespace

SocialSdkSettings SocialSdkSettings::Load(const std::filesystem::path& deploymentFile) {
    SocialSdkSettings s;
    std::optional<std::string> text = AtomicFile::Read(deploymentFile);
    if (!text) return s;
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // defaults are returned below.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return s;
    ReadString(j, "socialAppId", s.appId);
    ReadString(j, "socialClientToken", s.clientToken);
    ReadBool(j, "socialAutoLogAppEvents", s.autoLogAppEvents);
    ReadBool(j, "socialAdvertiserIdCollection", s.advertiserIdCollection);
    return s;
}

SocialSdk& SocialSdk::Current() {
    World* w = World::Current();
    assert(w && "no world");
    return w->System<SocialSdk>();
}

void SocialSdk::Init(const SocialSdkSettings& settings, InitCallback onInit, HideCallback onHide) {
    settings_ = settings;
    onHide_ = std::move(onHide);
    if (settings_.appId.empty())
        Log::Warning(
            "Social SDK: no app id (socialAppId in the deployment settings); it stays uninitialised");
    pending_.push_back({world_.time().frameCount, !settings_.appId.empty(), std::move(onInit)});
}

void SocialSdk::ActivateApp() {
    if (!initialized_) {
        Log::Warning("Social SDK: app activation before initialisation; ignored");
        return;
    }
    ++activations_;
    Log::Info("Social SDK: app activated");
}

void SocialSdk::OnWindowVisibilityChanged(bool hidden) {
    // The two flags have opposite senses: shown and not hidden means no change, so repeated
    // reports stop here.
    if (gameShown_ == !hidden) return;
    gameShown_ = !hidden;
    if (onHide_) onHide_(gameShown_);
}

void SocialSdk::OnAfterRoutines(World&) {
    const int64_t frame = world_.time().frameCount;
    std::vector<PendingInit> due;
    std::erase_if(pending_, [&](PendingInit& p) {
        // A request made in frame 10 stays queued throughout frame 10 and is answered in frame 11
        // at the earliest.
        if (p.frame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Callbacks run only after the due requests have left pending_, because one that calls Init
    // again appends to that vector.
    for (PendingInit& p : due) {
        // The flag goes up before the callback, which may ask IsInitialized to learn the outcome.
        // A failed request never lowers it.
        if (p.succeeds) initialized_ = true;
        if (p.callback) p.callback();
    }
}

}  // namespace platform
