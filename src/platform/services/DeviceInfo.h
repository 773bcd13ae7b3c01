// What the developer tools show about the machine: model, name, operating system, processor,
// memory, and a stable unique id (a hash of the machine id, never the id itself). Linux only.
#pragma once

#include <string>

namespace platform {

class DeviceInfo {
public:
    // Overrides UniqueId() when set (tests, a developer who wants a fixed id).
    static constexpr const char* kDeviceIdVariable = "BALLOON_DOOR_DEVICE_ID";

    // "<vendor> <product>" from the firmware tables, else "Unknown".
    static std::string Model();
    // The host name.
    static std::string Name();
    // The kind of device: always "Desktop" here.
    static std::string Type();
    // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)".
    static std::string OperatingSystem();
    static std::string Processor();
    static int ProcessorCount();
    static int SystemMemoryMB();
    // Dedicated video memory when the driver reports it, else 0.
    static int GraphicsMemoryMB();
    // 8 hex digits, a hyphen, 16 hex digits: a keyed hash of /etc/machine-id (or of the host name
    // when there is none), so the same machine always gives the same id and the id reveals nothing.
    static std::string UniqueId();
};

}  // namespace platform
