// Device information: the unique id's form, stability and override; the readings are filled.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "platform/services/DeviceInfo.h"

using platform::DeviceInfo;

namespace {

// Checks the form of the device id, where it comes from, and that the other readings hold usable
// values. An environment variable takes precedence over the machine's own id, so the tests of that
// id unset it first, and the one that sets it clears it again. This helper accepts lower-case hex
// only, so an id with capitals fails.
bool IsHex(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); }

TEST(DeviceInfo, TheUniqueIdIsEightHexAHyphenAndSixteenHexAndStable) {
    ::unsetenv(DeviceInfo::kDeviceIdVariable);
    std::string id = DeviceInfo::UniqueId();
    // 8 + 1 + 16 = 25 characters, which puts the hyphen at index 8.
    ASSERT_EQ(id.size(), 25u) << id;
    for (size_t i = 0; i < id.size(); ++i)
        if (i == 8)
            EXPECT_EQ(id[i], '-');
        else
            EXPECT_TRUE(IsHex(id[i])) << id;
    EXPECT_EQ(DeviceInfo::UniqueId(), id);
}

TEST(DeviceInfo, TheIdDoesNotRevealTheMachineId) {
    ::unsetenv(DeviceInfo::kDeviceIdVariable);
    std::string id = DeviceInfo::UniqueId();
    FILE* f = std::fopen("/etc/machine-id", "r");
    if (!f) GTEST_SKIP() << "no /etc/machine-id here";
    char raw[64] = {};
    ASSERT_NE(std::fgets(raw, sizeof raw, f), nullptr);
    std::fclose(f);
    // Looks for the id's first eight characters anywhere in the machine id, so a copied piece is
    // found wherever it was taken from.
    EXPECT_EQ(std::string(raw).find(id.substr(0, 8)), std::string::npos);
}

TEST(DeviceInfo, TheEnvironmentOverridesTheId) {
    ::setenv(DeviceInfo::kDeviceIdVariable, "12345678-90abcdef12345678", 1);
    EXPECT_EQ(DeviceInfo::UniqueId(), "12345678-90abcdef12345678");
    ::unsetenv(DeviceInfo::kDeviceIdVariable);
    EXPECT_NE(DeviceInfo::UniqueId(), "12345678-90abcdef12345678");
}

TEST(DeviceInfo, ReadingsAreNeverEmpty) {
    EXPECT_FALSE(DeviceInfo::Model().empty());
    EXPECT_FALSE(DeviceInfo::Name().empty());
    EXPECT_EQ(DeviceInfo::Type(), "Desktop");
    EXPECT_NE(DeviceInfo::OperatingSystem().find("Linux"), std::string::npos);
    EXPECT_FALSE(DeviceInfo::Processor().empty());
    EXPECT_GE(DeviceInfo::ProcessorCount(), 1);
    EXPECT_GT(DeviceInfo::SystemMemoryMB(), 0);
    // Zero is allowed here, unlike for system memory above.
    EXPECT_GE(DeviceInfo::GraphicsMemoryMB(), 0);
}

}  // namespace
