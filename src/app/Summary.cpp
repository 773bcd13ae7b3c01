#include "app/Summary.h"

#include <nlohmann/json.hpp>

#include "app/AutoPlayer.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace app {

std::string SummaryLine(platform::World& world, uint64_t seed) {
    auto& prefs = world.System<platform::StorageSystem>().prefs();
    nlohmann::ordered_json j;
    j["frames"] = world.time().frameCount;
    j["gameSeconds"] = world.time().time;
    j["seed"] = seed;
    j["scene"] = world.activeScene().name();
    j["money"] = prefs.GetInt("Money", 0);
    j["doorLevel"] = prefs.GetInt("DoorLevel", 0);
    j["doorHealth"] = prefs.GetInt("CurrentDoorHealth", 0);
    j["soundsEnabled"] = prefs.GetInt("SoundsEnabled", 1);
    j["hapticsEnabled"] = prefs.GetInt("HapticsEnabled", 1);
    // What the --autoplay bot did.
    if (auto* bot = world.FindSystem<AutoPlayer>()) {
        const AutoPlayer::Stats& s = bot->stats();
        nlohmann::ordered_json a;
        a["taps"] = s.taps;
        a["purchases"] = s.purchases;
        a["merges"] = s.merges;
        a["placements"] = s.placements;
        a["sells"] = s.sells;
        a["platformTaps"] = s.platformTaps;
        a["adRequests"] = s.adRequests;
        a["closes"] = s.closes;
        a["otherPresses"] = s.otherPresses;
        j["autoplay"] = std::move(a);
    }
    return j.dump();
}

}  // namespace app
