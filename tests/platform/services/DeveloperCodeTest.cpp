// The developer code: salted hashes, verification, the --set-dev-code flow into the deployment
// settings, and that no code ever reaches the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/DeploymentSettings.h"
#include "platform/services/DeveloperCode.h"
#include "platform/storage/TempDir.h"

using namespace platform;
using platform::storage_test::ReadText;
using platform::storage_test::TempDir;
using platform::storage_test::WriteText;

namespace {

// Follows a developer code from typing to storage: hashing and verifying, the rule for a valid
// code, wiping, and then SetDeveloperCode fed from a string stream. The SetCode fixture gives each
// test its own folder and collects what the command prints; a result of 0 means the hash was
// stored, 1 that the entry was refused and the file left alone. The typed code must not turn up in
// the file, the output or the log, and this helper searches the captured log lines for it.
bool LogMentions(const LogCapture& log, const std::string& secret) {
    for (const LogLine& l : log.Lines())
        if (l.text.find(secret) != std::string::npos) return true;
    return false;
}

TEST(DeveloperCode, HashesAreSaltedAndVerifyOnlyTheirCode) {
    // Four digits are hashed here although a valid code needs at least six: the length rule
    // belongs to IsValid, not to Hash.
    std::string a = DeveloperCode::Hash("4711");
    std::string b = DeveloperCode::Hash("4711");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);  // a fresh salt each time
    EXPECT_EQ(a.find("4711"), std::string::npos);
    EXPECT_TRUE(DeveloperCode::Verify(a, "4711"));
    EXPECT_TRUE(DeveloperCode::Verify(b, "4711"));
    // Near misses: one digit changed, nothing entered, and the right code with a digit added,
    // which a comparison by prefix would let through.
    EXPECT_FALSE(DeveloperCode::Verify(a, "4712"));
    EXPECT_FALSE(DeveloperCode::Verify(a, ""));
    EXPECT_FALSE(DeveloperCode::Verify(a, "47110"));
}

TEST(DeveloperCode, NoHashOrABrokenOneAcceptsNothing) {
    // The second entry is the code itself stored as plain text. It must not match "4711", so a
    // hash field filled in by hand with a bare code opens nothing.
    for (const char* hash : {"", "4711", "$argon2id$v=19$garbage", "plain text"}) {
        EXPECT_FALSE(DeveloperCode::Verify(hash, "")) << hash;
        EXPECT_FALSE(DeveloperCode::Verify(hash, "4711")) << hash;
    }
}

TEST(DeveloperCode, OnlyKeypadDigitsMakeACode) {
    // The lengths sit on both edges: 5 digits fail and 6 pass, 32 pass and 33 fail. The entries
    // with a letter, a leading space or a minus sign are six characters long, so only the check
    // for digits can refuse them.
    struct Case {
        const char* code;
        bool valid;
    } cases[] = {{"0", false},
                 {"12345", false},
                 {"123456", true},
                 {"", false},
                 {"12a456", false},
                 {" 12345", false},
                 {"1.5", false},
                 {"-12345", false},
                 {"12345678901234567890123456789012", true},
                 {"123456789012345678901234567890123", false}};
    for (const Case& c : cases) EXPECT_EQ(DeveloperCode::IsValid(c.code), c.valid) << c.code;
}

TEST(DeveloperCode, WipeLeavesNothingBehind) {
    std::string secret = "123456789012345678901234567890";  // on the heap, past the small-string buffer
    const char* buffer = secret.data();
    DeveloperCode::Wipe(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(buffer[0], '\0');  // same buffer: clear() keeps the capacity
}

struct SetCode : ::testing::Test {
    TempDir dir;
    std::ostringstream out;
    // Plays the typed lines to the command, which wants the code and then the same code again.
    // Output adds up in out over several runs unless the test empties it.
    int Run(const std::string& typed) {
        std::istringstream in(typed);
        return SetDeveloperCode(in, out, dir.Path());
    }
    // at() throws when the field is absent, so a missing hash fails the test instead of passing as
    // an empty one.
    std::string StoredHash() {
        return nlohmann::json::parse(ReadText(dir / "deployment.json"))
            .at("developerCodeHash")
            .get<std::string>();
    }
};

TEST_F(SetCode, RoundTripStoresAHashThatVerifiesOnlyTheRightCodeAndLogsNothingTyped) {
    LogCapture log;
    ASSERT_EQ(Run("258025\n258025\n"), 0) << out.str();
    std::string hash = StoredHash();
    EXPECT_TRUE(DeveloperCode::Verify(hash, "258025"));
    EXPECT_FALSE(DeveloperCode::Verify(hash, "258026"));
    EXPECT_EQ(ReadText(dir / "deployment.json").find("258025"), std::string::npos);
    EXPECT_EQ(out.str().find("258025"), std::string::npos);
    EXPECT_FALSE(LogMentions(log, "258025"));
    // The loader sees it, and safe defaults fill the rest.
    DeploymentSettings s = DeploymentSettings::Load(dir / "deployment.json");
    EXPECT_EQ(s.developerCodeHash, hash);
    EXPECT_TRUE(s.deviceUniqueIds.empty());
}

TEST_F(SetCode, RefusedEntriesChangeNothing) {
    // Stores a valid code first, so that every refusal below has a file it could damage.
    ASSERT_EQ(Run("111111\n111111\n"), 0);
    const std::string before = ReadText(dir / "deployment.json");
    struct Case {
        const char* typed;
        const char* why;
    } cases[] = {{"123456\n123465\n", "differ"},
                 {"12a456\n12a456\n", "digits"},
                 {"\n\n", "digits"},
                 {"1234\n1234\n", "6 to 32 digits"},  // too short to stand up to guessing
                 {"123456\n", "No code"},
                 {"", "No code"}};
    // An empty line and the end of input are told apart: the first is a code without digits, the
    // second, even after one good line, is no code at all.
    for (const Case& c : cases) {
        LogCapture log;
        // Without this the message of an earlier case could satisfy the searches below.
        out.str("");
        EXPECT_EQ(Run(c.typed), 1) << c.typed;
        EXPECT_NE(out.str().find(c.why), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("Nothing was changed"), std::string::npos);
        EXPECT_EQ(ReadText(dir / "deployment.json"), before);
        // Three of the cases type codes that begin with 1234, so even that part of one would be
        // found in the log.
        EXPECT_FALSE(LogMentions(log, "1234"));
    }
    EXPECT_TRUE(DeveloperCode::Verify(StoredHash(), "111111"));
}

TEST_F(SetCode, KeepsTheOtherSettingsAndRefusesToOverwriteABrokenFile) {
    // A string, a list and a number stand beside the hash to be added; all three must come through
    // the rewrite.
    WriteText(dir / "deployment.json",
              R"({"adSdkKey": "key-1", "deviceUniqueIds": ["0123abcd-0123456789abcdef"], "adFill": 0.5})");
    ASSERT_EQ(Run("990099\r\n990099\r\n"), 0);  // a Windows line end is not part of the code
    auto j = nlohmann::json::parse(ReadText(dir / "deployment.json"));
    EXPECT_EQ(j.at("adSdkKey"), "key-1");
    EXPECT_EQ(j.at("deviceUniqueIds")[0], "0123abcd-0123456789abcdef");
    EXPECT_EQ(j.at("adFill"), 0.5);
    EXPECT_TRUE(DeveloperCode::Verify(j.at("developerCodeHash").get<std::string>(), "990099"));

    // Cut-off JSON cannot be merged with a new hash, so the command refuses and leaves the text
    // exactly as it was, with whatever settings can still be rescued from it.
    WriteText(dir / "deployment.json", R"({"adSdkKey": "key-1", )");
    EXPECT_EQ(Run("770077\n770077\n"), 1);
    EXPECT_EQ(ReadText(dir / "deployment.json"), R"({"adSdkKey": "key-1", )");
}

}  // namespace
