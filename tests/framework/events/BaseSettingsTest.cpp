// Settings assets: found by class name in the assets folder, read once, tolerant of missing, partial,
// malformed and wrong-typed files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/events/BaseSettings.h"
#include "platform/core/Log.h"
#include "platform/math/Vector2.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using VorletGame::Events::BaseSettings;
using VorletGame::Events::SettingsAssets;

namespace {

// A sample asset with an int, a float, a string, a vector and a list. The defaults differ from the
// values the tests write, so a result shows whether it came from the file or from here.
struct TuningSettings : BaseSettings<TuningSettings> {
    int lives = 3;
    float speed = 1.5f;
    std::string title = "Door";
    platform::Vector2 clamp{-1, 1};
    std::vector<int> steps{1, 2};
    // Not listed in Fields, so it is no file field; it counts the OnEnable calls.
    int enabledCount = 0;

    template <class V>
    void Fields(V& v) {
        // The strings are the JSON keys, and they also appear in the logged errors.
        v("lives", lives);
        v("speed", speed);
        v("title", title);
        v("clamp", clamp);
        v("steps", steps);
    }
    void OnEnable() { ++enabledCount; }
};

// Gives each test a folder named after it and points the settings there. The folder starts empty,
// so a test that writes nothing meets a missing file.
class BaseSettingsTest : public testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("bd-settings-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        // A parameterised test's name ends in "/0", "/1" and so on, which makes a nested folder,
        // so both levels have to be created.
        fs::create_directories(folder);
        // The tests share one settings object, so each relies on this call to have its own file
        // read at the next access.
        TuningSettings::SetAssetsFolder(folder);
    }
    void TearDown() override {
        SettingsAssets::UseDefaultFolder();
        fs::remove_all(folder);
    }
    void Write(const std::string& text, const std::string& name = "TuningSettings.json") {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the test reads it.
        std::ofstream(folder / name) << text;
    }
    static int Count(const LogCapture& log, LogLevel level) {
        int n = 0;
        // The comparison adds 1 for a matching line and 0 for another.
        for (const auto& l : log.Lines()) n += l.level == level;
        return n;
    }
};

TEST_F(BaseSettingsTest, TheAssetIsFoundByTheClassName) {
    EXPECT_EQ(TuningSettings::AssetName(), "TuningSettings");
    EXPECT_EQ(SettingsAssets::PathOf("TuningSettings"), folder / "TuningSettings.json");
}

TEST_F(BaseSettingsTest, AMissingFileWarnsOnceAndGivesTheDefaults) {
    LogCapture log;
    TuningSettings& s = TuningSettings::Current();
    // A second access must not try the missing file again, or there would be two warnings.
    TuningSettings::Current();
    EXPECT_EQ(s.lives, 3);
    EXPECT_EQ(s.title, "Door");
    EXPECT_EQ(Count(log, LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TuningSettings"));
    EXPECT_EQ(Count(log, LogLevel::Error), 0);
}

TEST_F(BaseSettingsTest, FieldsInTheFileOverrideAndMissingOnesKeepTheirDefaults) {
    // Only y of the vector is given, so x keeps -1. The list is replaced, not extended: the result
    // is {5}, not {1, 2, 5}.
    Write(R"({"lives": 9, "clamp": {"y": 4}, "steps": [5]})");
    LogCapture log;
    TuningSettings& s = TuningSettings::Current();
    EXPECT_EQ(s.lives, 9);
    EXPECT_FLOAT_EQ(s.speed, 1.5f);
    EXPECT_EQ(s.clamp, (platform::Vector2{-1, 4}));
    EXPECT_EQ(s.steps, (std::vector<int>{5}));
    // A field left out is normal and logs nothing, unlike a file left out.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BaseSettingsTest, AWrongTypedFieldLogsFileAndFieldAndOnlyThatFieldKeepsItsDefault) {
    Write(R"({"lives": "many", "speed": 2, "clamp": {"x": "left", "y": 7}, "title": "Gate"})");
    LogCapture log;
    TuningSettings& s = TuningSettings::Current();
    EXPECT_EQ(s.lives, 3);
    EXPECT_FLOAT_EQ(s.speed, 2.f);                   // an int is a fine float
    EXPECT_EQ(s.clamp, (platform::Vector2{-1, 1}));  // the whole vector, not half of it
    EXPECT_EQ(s.title, "Gate");
    // One error is for lives and one for clamp.x; the valid y of 7 is dropped without an error of
    // its own.
    ASSERT_EQ(Count(log, LogLevel::Error), 2);
    const std::string file = (folder / "TuningSettings.json").string();
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": field 'lives' expected int, found string"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": field 'clamp.x' expected float, found string"));
}

// 2.5 is refused rather than cut to 2, although an int is accepted for a float field.
TEST_F(BaseSettingsTest, AFractionIsNoInt) {
    Write(R"({"lives": 2.5})");
    LogCapture log;
    EXPECT_EQ(TuningSettings::Current().lives, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'lives'"));
}

// The fragment is a part of the error message that tells which kind of failure was found.
struct MalformedCase {
    const char* text;
    const char* fragment;
};

// GoogleTest finds this overload by argument type and uses it to print the case's text in place of
// raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class BaseSettingsMalformed : public BaseSettingsTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(BaseSettingsMalformed, LogsOneErrorNamingTheFileAndGivesTheDefaults) {
    Write(GetParam().text);
    LogCapture log;
    TuningSettings& s = TuningSettings::Current();
    // The first case holds "lives": 9 before it breaks off, and that 9 must not get through.
    EXPECT_EQ(s.lives, 3);
    EXPECT_EQ(s.steps, (std::vector<int>{1, 2}));
    ASSERT_EQ(Count(log, LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (folder / "TuningSettings.json").string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().fragment));
}

// The first two texts are not valid JSON at all; the third parses but is a list at the top level,
// so it gets a message of its own.
INSTANTIATE_TEST_SUITE_P(Cases, BaseSettingsMalformed,
                         testing::Values(MalformedCase{R"({"lives": 9,)", "malformed"},
                                         MalformedCase{"", "malformed"},
                                         MalformedCase{"[1, 2]", "must hold a JSON object, found list"}));

TEST_F(BaseSettingsTest, AnUnknownFieldIsReportedAndIgnored) {
    // A misspelt key sets nothing, so lives stays 3 and the warning is the only sign of the slip.
    Write(R"({"lifes": 9})");
    LogCapture log;
    EXPECT_EQ(TuningSettings::Current().lives, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown field 'lifes'"));
}

TEST_F(BaseSettingsTest, ReadOnceUntilResetAndAlwaysTheSameObject) {
    Write(R"({"lives": 5})");
    TuningSettings& first = TuningSettings::Current();
    first.speed = 9;  // a run-time edit is seen by every reader
    // Rewriting the file changes nothing until ResetCurrent, so lives is still 5 below.
    Write(R"({"lives": 6})");
    EXPECT_EQ(TuningSettings::Current().lives, 5);
    EXPECT_FLOAT_EQ(TuningSettings::Current().speed, 9);
    EXPECT_EQ(first.enabledCount, 1);

    TuningSettings::ResetCurrent();
    TuningSettings& again = TuningSettings::Current();
    // The same object is filled again, so a reference taken before the reset stays valid and sees
    // the new values.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.lives, 6);
    EXPECT_FLOAT_EQ(again.speed, 1.5f);  // back to the defaults before reading
    EXPECT_EQ(again.enabledCount, 1);    // called once per load, on a fresh asset
}

TEST_F(BaseSettingsTest, AnotherFolderIsReadAtTheNextAccess) {
    Write(R"({"lives": 5})");
    EXPECT_EQ(TuningSettings::Current().lives, 5);
    // Placed inside the test's folder so that TearDown removes it as well.
    fs::path other = folder / "other";
    fs::create_directories(other);
    std::ofstream(other / "TuningSettings.json") << R"({"lives": 8})";
    // There is no ResetCurrent here: the change of folder alone must cause a new read, or lives
    // would stay 5.
    SettingsAssets::SetFolder(other);
    EXPECT_EQ(TuningSettings::Current().lives, 8);
}

TEST_F(BaseSettingsTest, TheEnvironmentVariableNamesTheDefaultFolder) {
    Write(R"({"title": "From env"})");
    ::setenv("BALLOON_DOOR_ASSETS", folder.c_str(), 1);
    // Called after each change of the variable, so the test does not depend on the change being
    // noticed by itself.
    SettingsAssets::UseDefaultFolder();
    EXPECT_EQ(SettingsAssets::Folder(), folder);
    EXPECT_EQ(TuningSettings::Current().title, "From env");
    ::unsetenv("BALLOON_DOOR_ASSETS");
    SettingsAssets::UseDefaultFolder();
    EXPECT_NE(SettingsAssets::Folder(), folder);
}

#ifdef BD_SOURCE_DIR
// Compiled only where BD_SOURCE_DIR is defined, as it supplies the expected path. Both paths are
// made canonical, so a link or ".." in one does not make equal folders differ.
TEST_F(BaseSettingsTest, WithoutTheVariableTheProjectAssetsFolderIsFound) {
    ::unsetenv("BALLOON_DOOR_ASSETS");
    SettingsAssets::UseDefaultFolder();
    // The test program lies in the build tree, which has no assets folder of its own.
    EXPECT_EQ(fs::weakly_canonical(SettingsAssets::Folder()),
              fs::weakly_canonical(fs::path(BD_SOURCE_DIR) / "assets"));
}
#endif

}  // namespace
