/*
 * Answers whether this machine is a developer device by asking the loaded settings about its id.
 */
#include "platform/services/DeploymentSystem.h"

#include "platform/services/DeviceInfo.h"

namespace platform {

bool DeploymentSystem::IsDeveloperDevice() const {
    return settings_.IsDeveloperDevice(DeviceInfo::UniqueId());
}

}  // namespace platform
