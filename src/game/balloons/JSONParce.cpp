// The first run writes the default layout once and marks it written.
#include "game/balloons/JSONParce.h"

#include "game/balloons/JsonSave.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {

void JSONParce::OnFirstFrame() {
    if (platform::PlayerPrefs::GetInt(kJsonKey, 0) != 0) return;
    JsonSave::Save(saveClassWorker);
    platform::PlayerPrefs::SetInt(kJsonKey, 1);
}

}  // namespace Game::Scripts
