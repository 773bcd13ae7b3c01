// One game hour of autoplay in the sanitizer build: no memory error, no undefined behaviour, no
// leak at exit, and a resident set that stops growing once the game has warmed up.
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "reliability/ReliabilitySupport.h"

namespace reliability {
namespace {

TEST(SanitizedHour, AnHourOfAutoplayRunsCleanWithAFlatMemoryCurve) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "runs in the -DSANITIZE=ON build only";
#endif
    TempFolder dir;
    const fs::path log = dir.path / "hour.log";
    // A small quarantine, so that the sanitizer's own holding of freed blocks levels off early.
    Child game({"--headless", "--autoplay", "--seconds", "3600", "--seed", "11", "--summary", "--data-dir",
                (dir.path / "data").string()},
               log, {{"ASAN_OPTIONS", "quarantine_size_mb=32:detect_leaks=1:halt_on_error=1"}});
    ASSERT_TRUE(game.started());
    std::vector<long> rssKb;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(40);
    while (!game.Exited()) {
        if (long kb = game.ResidentKb()) rssKb.push_back(kb);
        if (std::chrono::steady_clock::now() > end) {
            game.Kill();
            FAIL() << "an hour of game time took more than 40 minutes";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const int status = game.Wait();
    const std::string output = ReadAll(log);
    ASSERT_TRUE(ExitedCleanly(status)) << DescribeStatus(status) << "\n" << output.substr(0, 6000);
    EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output.substr(0, 6000);
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output.substr(0, 6000);
    EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output.substr(0, 6000);
    auto summary = nlohmann::json::parse(SummaryOf(output), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << output.substr(0, 2000);
    EXPECT_NEAR(summary["gameSeconds"].get<double>(), 3600.0, 0.1);

    // Flat: the peak of the last quarter of the run stays within a tenth (plus a few pages of
    // slack) of the peak of the second quarter; the first quarter is warm-up.
    ASSERT_GE(rssKb.size(), 8u) << "the run was too short to sample";
    const size_t q = rssKb.size() / 4;
    const long second = *std::max_element(rssKb.begin() + q, rssKb.begin() + 2 * q);
    const long last = *std::max_element(rssKb.end() - q, rssKb.end());
    std::cout << "resident set: second quarter peak " << second / 1024 << " MB, last quarter peak "
              << last / 1024 << " MB over " << rssKb.size() << " samples\n";
    EXPECT_LE(last, second + second / 10 + 8 * 1024) << "memory kept growing";
}

}  // namespace
}  // namespace reliability
