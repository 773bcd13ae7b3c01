// The store of the developer panel's camera offsets: one 3-component vector per camera name in the
// save-file store, read back by the camera controls that want them.
#pragma once

#include <string>
#include <string_view>

#include "framework/managers/Singleton.h"
#include "platform/math/Vector3.h"

namespace Game::Scripts {

class SaveData : public VorletGame::Utilities::Singleton<SaveData> {
public:
    static inline const std::string kCameraOffsetsFile = "CameraOffsets";

    // Replaces any earlier value of that camera.
    void SetCameraOffset(std::string_view cameraID, platform::Vector3 offset);
    // (0, 0, 0) when nothing is stored under that name; a stored zero reads the same.
    platform::Vector3 GetCameraOffset(std::string_view cameraID);
};

}  // namespace Game::Scripts
