// Deployment settings: first-run copy of the example, and safe defaults for missing, malformed and
// wrong-typed files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/DeploymentSettings.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/TempDir.h"

using namespace platform;
using platform::storage_test::ReadText;
using platform::storage_test::TempDir;
using platform::storage_test::WriteText;

namespace {

// Reads deployment settings from good, damaged and absent JSON files and checks both the values
// and the errors logged. Whatever cannot be read must leave no developer device listed and no code
// hash set; this helper checks that, and also that an empty device id does not pass as a
// developer's. Whole-file failures run as one parametrised test, while a single field of the wrong
// type has its own. The last test goes through DeploymentSystem, which compares the listed ids
// with the id the device reports at that moment.
void ExpectSafeDefaults(const DeploymentSettings& s) {
    EXPECT_TRUE(s.deviceUniqueIds.empty());
    EXPECT_TRUE(s.developerCodeHash.empty());
    EXPECT_FALSE(s.IsDeveloperDevice(""));
}

TEST(DeploymentSettings, FirstRunCopiesTheExampleIntoTheDataFolder) {
    TempDir dir;
    WriteText(dir / "example.json",
              R"({"adSdkKey": "k", "interstitialAdUnitId": "i", "rewardedAdUnitId": "r",
                  "deviceUniqueIds": ["aaaaaaaa-bbbbbbbbbbbbbbbb"], "developerCodeHash": ""})");
    // Starts as the opposite of the expected result, so the check fails if the loader leaves it
    // untouched.
    bool ok = false;
    DeploymentSettings s = DeploymentSettings::LoadFromDataFolder(dir / "data", dir / "example.json", &ok);
    EXPECT_TRUE(ok);
    // The test never creates the data folder, so loading has to make it as well as copy the
    // example unchanged.
    EXPECT_EQ(ReadText(dir / "data" / "deployment.json"), ReadText(dir / "example.json"));
    EXPECT_EQ(s.adSdkKey, "k");
    EXPECT_EQ(s.interstitialAdUnitId, "i");
    EXPECT_EQ(s.rewardedAdUnitId, "r");
    EXPECT_TRUE(s.IsDeveloperDevice("aaaaaaaa-bbbbbbbbbbbbbbbb"));
    // Differs from the listed id in its last character only, so a match on part of the id would
    // show up here.
    EXPECT_FALSE(s.IsDeveloperDevice("aaaaaaaa-bbbbbbbbbbbbbbbc"));
    // An existing file is never replaced by the example.
    WriteText(dir / "data" / "deployment.json", R"({"adSdkKey": "mine"})");
    EXPECT_EQ(DeploymentSettings::LoadFromDataFolder(dir / "data", dir / "example.json").adSdkKey, "mine");
}

struct BadFile {
    const char* name;
    const char* text;  // nullptr: no file
    // Text the logged error must contain; it tells the three causes apart.
    const char* fragment;
};

class DeploymentSettingsBad : public ::testing::TestWithParam<BadFile> {};

TEST_P(DeploymentSettingsBad, GivesOneClearErrorAndSafeDefaults) {
    TempDir dir;
    if (GetParam().text) WriteText(dir / "deployment.json", GetParam().text);
    // Has to exist before Load runs, or the error would be logged with nothing capturing it.
    LogCapture log;
    bool ok = true;
    DeploymentSettings s = DeploymentSettings::Load(dir / "deployment.json", &ok);
    EXPECT_FALSE(ok);
    ExpectSafeDefaults(s);
    // An assertion, not an expectation, because the next line indexes the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains((dir / "deployment.json").string()));
    EXPECT_TRUE(log.Contains(GetParam().fragment)) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("no developer code is accepted"));
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DeploymentSettingsBad,
                         ::testing::Values(BadFile{"Missing", nullptr, "cannot be read"},
                                           BadFile{"NotJson", R"({"deviceUniqueIds": [)", "not valid JSON"},
                                           BadFile{"NotAnObject", "[1, 2]", "JSON object"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A string stands where a list belongs and a number where a string belongs. Each is reported by
// its field name, and the valid key beside them is still read.
TEST(DeploymentSettings, AWrongTypedFieldKeepsItsSafeDefaultAndTheRestIsRead) {
    TempDir dir;
    WriteText(
        dir / "deployment.json",
        R"({"adSdkKey": "k", "deviceUniqueIds": "aaaaaaaa-bbbbbbbbbbbbbbbb", "developerCodeHash": 1234})");
    LogCapture log;
    DeploymentSettings s = DeploymentSettings::Load(dir / "deployment.json");
    EXPECT_EQ(s.adSdkKey, "k");
    ExpectSafeDefaults(s);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'deviceUniqueIds'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'developerCodeHash'"));
}

TEST(DeploymentSettings, TheShippedExampleReadsCleanlyAndNamesNoRealDevice) {
    LogCapture log;
    bool ok = false;
    DeploymentSettings s =
        DeploymentSettings::Load(std::string(BD_SOURCE_DIR) + "/assets/deployment.example.json", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(s.deviceUniqueIds.size(), 1u);
    // The length of a well-formed id: 8 characters, a hyphen and 16 more make 25.
    EXPECT_EQ(s.deviceUniqueIds[0].size(), 25u);
    EXPECT_TRUE(s.developerCodeHash.empty());
}

TEST(DeploymentSystem, ADeviceIsADeveloperDeviceWhenItsIdIsListed) {
    World world;
    ::setenv(DeviceInfo::kDeviceIdVariable, "0badf00d-0123456789abcdef", 1);
    auto& deployment = world.System<DeploymentSystem>();
    EXPECT_FALSE(deployment.IsDeveloperDevice());
    DeploymentSettings s;
    s.deviceUniqueIds = {"0badf00d-0123456789abcdef"};
    deployment.Set(s);
    EXPECT_TRUE(deployment.IsDeveloperDevice());
    ::unsetenv(DeviceInfo::kDeviceIdVariable);
    // With the variable gone the answer must follow the machine's own id, so it cannot have been
    // remembered from the call above. Comparing with UniqueId() rather than expecting false keeps
    // the check right whatever that id is.
    EXPECT_EQ(deployment.IsDeveloperDevice(), DeviceInfo::UniqueId() == "0badf00d-0123456789abcdef");
}

}  // namespace
