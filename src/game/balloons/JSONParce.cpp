// The first run writes the default layout once and marks it written.
#include "game/balloons/JSONParce.h"

#include <filesystem>
#include <system_error>

#include "game/balloons/JsonSave.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {

void JSONParce::OnFirstFrame() {
    if (platform::PlayerPrefs::GetInt(kJsonKey, 0) != 0) return;
    // Settings lost or damaged while the layout survived is not a first run: the workers stay.
    const std::filesystem::path file = JsonSave::Path();
    std::error_code ec;
    if (!file.empty() &&
        (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found ||
         std::filesystem::exists(platform::AtomicFile::BackupPath(file), ec))) {
        platform::Log::Warning("Worker layout " + file.string() +
                               " is kept: the settings do not mark it written, but it is there");
    } else {
        JsonSave::Save(saveClassWorker);
    }
    platform::PlayerPrefs::SetInt(kJsonKey, 1);
}

}  // namespace Game::Scripts
