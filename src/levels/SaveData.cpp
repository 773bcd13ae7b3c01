/*
 * Keeps camera offsets in the world's save-file store, with the camera's name as the key. Saving
 * and loading must name the same file, or reads would give the zero default.
 */
#include "levels/SaveData.h"

#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {

void SaveData::SetCameraOffset(std::string_view cameraID, platform::Vector3 offset) {
    world().System<platform::StorageSystem>().saves().Save(cameraID, offset, kCameraOffsetsFile);
}

platform::Vector3 SaveData::GetCameraOffset(std::string_view cameraID) {
    return world().System<platform::StorageSystem>().saves().Load(cameraID, kCameraOffsetsFile,
                                                                  platform::Vector3{0, 0, 0});
}

}  // namespace Game::Scripts
