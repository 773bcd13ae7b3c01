// The executable's economy timeline (--timeline), its quiet mode and its progress lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/AppExec.h"

namespace {

namespace fs = std::filesystem;
using apptest::Exec;
using apptest::ExecResult;
using apptest::TempFolder;

// Plays the built game in a child process and checks the CSV it writes, first by its own rules and
// then against the JSON summary on the output. Split and ReadCsv turn the file into rows keyed by
// column name, and LastJsonLine picks the summary out of the mixed stdout and stderr. Tests take
// their files and data folders from a TempFolder of their own, so no run starts from another's
// saved state. Exit codes are asserted before a run's results are read, since a failed run may
// leave nothing to parse.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) out.push_back(cell);
    return out;
}

// Rows keyed by column name.
std::vector<std::map<std::string, double>> ReadCsv(const fs::path& file, std::vector<std::string>* header) {
    // A file that can't be opened gives an empty header and no rows instead of an error, so the
    // caller's checks on columns and row count are what fail.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    *header = Split(line);
    std::vector<std::map<std::string, double>> rows;
    while (std::getline(in, line)) {
        // Split drops an empty last cell: "1,2," gives two cells, not three, and shows up here as
        // a count mismatch.
        auto cells = Split(line);
        EXPECT_EQ(cells.size(), header->size()) << line;
        std::map<std::string, double> row;
        // The size check above only records a failure and goes on, so the loop is bounded by both
        // sizes to stay inside the header on a bad row. std::stod throws on a cell that is not a
        // number, which fails the test.
        for (size_t i = 0; i < cells.size() && i < header->size(); ++i)
            row[(*header)[i]] = std::stod(cells[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::json LastJsonLine(const std::string& out) {
    // Both npos cases rely on npos + 1 wrapping to 0: output of newlines only trims to an empty
    // string, which parse rejects by throwing, and output of a single line is taken whole.
    std::string trimmed = out.substr(0, out.find_last_not_of('\n') + 1);
    return nlohmann::json::parse(trimmed.substr(trimmed.rfind('\n') + 1));
}

TEST(AppTimeline, BotRunWritesARowEveryPeriodThatEndsWhereTheSummaryDoes) {
    TempFolder d;
    const fs::path csv = d.path / "run.csv";
    ExecResult r = Exec("--headless --autoplay --seconds 40 --seed 5 --summary --timeline " + csv.string() +
                        " --timeline-every 5 --data-dir " + (d.path / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> header;
    auto rows = ReadCsv(csv, &header);
    for (const char* column : {"gameSeconds",       "money",         "doorLevel",
                               "coinsCashed",       "balloonsCut",   "CWORKER",
                               "CINCOME",           "CBALOON",       "CSPEED",
                               "addWorker",         "incomePrice",   "baloonLevelPrice",
                               "speedUpgradePrice", "workersLevel1", "platformsOpen",
                               "adsShown",          "powerUpsMoney", "earned",
                               "adIncome",          "botTaps",       "botMerges"})
        EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
    // Game seconds 0, 5, ..., 40.
    ASSERT_EQ(rows.size(), 9u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row falls on a frame, not on the exact second; 0.02 is just wider than one frame of
        // 1/60 s, about 0.0167.
        EXPECT_NEAR(rows[i]["gameSeconds"], 5.0 * static_cast<double>(i), 0.02) << i;
        // Row 0 has no row before it, and i - 1 would wrap on the unsigned index.
        if (i == 0) continue;
        // Running totals may stand still between two rows but not drop; money is left out of this
        // list.
        for (const char* growing : {"doorLevel", "balloonsCut", "earned", "botTaps"})
            EXPECT_GE(rows[i][growing], rows[i - 1][growing]) << growing << " at row " << i;
    }
    // The bot played: it tapped, balloons were cut and money came in.
    EXPECT_GT(rows.back()["botTaps"], 0);
    EXPECT_GT(rows.back()["balloonsCut"], 0);
    EXPECT_GT(rows.back()["earned"], 0);
    EXPECT_LE(rows.back()["adIncome"], rows.back()["earned"]);
    auto summary = LastJsonLine(r.out);
    // Compared exactly: the last row and the summary must describe the same final state, so a row
    // taken even a little before the end could differ.
    EXPECT_EQ(rows.back()["money"], summary["money"].get<double>());
    EXPECT_EQ(rows.back()["doorLevel"], summary["doorLevel"].get<double>());
    EXPECT_EQ(rows.back()["balloonsCut"], summary["balloonsCut"].get<double>());
}

TEST(AppTimeline, ASeedReplaysTheSameTimeline) {
    TempFolder d;
    std::string text[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path csv = d.path / ("run" + std::to_string(i) + ".csv");
        // Each run gets a fresh data folder. With a shared one the second run would load what the
        // first had saved and start from another state, whatever the seed.
        ExecResult r = Exec("--headless --autoplay --seconds 20 --seed 11 --timeline " + csv.string() +
                            " --data-dir " + (d.path / ("data" + std::to_string(i))).string());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::ifstream in(csv);
        std::stringstream s;
        s << in.rdbuf();
        text[i] = s.str();
    }
    // The files are compared as raw text, so a column holding wall time would break the match. The
    // four newlines counted below are the header and three rows, which means the last row has to
    // end in a newline too.
    EXPECT_EQ(text[0], text[1]);
    // Default period: rows at 0, 10 and 20.
    EXPECT_EQ(std::count(text[0].begin(), text[0].end(), '\n'), 4);
}

// The exit codes separate two kinds of failure: 2 for options refused on the command line, 1 for a
// well-formed path whose file can't be created because its folders don't exist.
TEST(AppTimeline, BadTimelineOptionsFailClearly) {
    TempFolder d;
    const std::string csv = (d.path / "t.csv").string();
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    } cases[] = {
        {"--timeline-every 5", 2, "--timeline"},
        {"--timeline " + csv + " --timeline-every 0", 2, "timeline-every"},
        {"--timeline " + csv + " --timeline-every -1", 2, "timeline-every"},
        {"--headless --seconds 1 --timeline " + (d.path / "no" / "such" / "t.csv").string(), 1,
         "cannot create the timeline file"},
    };
    for (const Case& c : cases) {
        ExecResult r = Exec(c.args + " --data-dir " + (d.path / "data").string());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(AppTimeline, QuietDropsInfoLinesAndNoTerminalGetsNoProgress) {
    TempFolder d;
    ExecResult loud = Exec("--headless --seconds 2 --data-dir " + (d.path / "a").string());
    ExecResult quiet = Exec("--headless --seconds 2 --quiet --data-dir " + (d.path / "b").string());
    ASSERT_EQ(loud.exitCode, 0) << loud.out;
    ASSERT_EQ(quiet.exitCode, 0) << quiet.out;
    // The loud run shows that the "[info]" mark is really printed; without it the check on the
    // quiet run would pass even if the mark had changed.
    EXPECT_NE(loud.out.find("[info]"), std::string::npos) << loud.out;
    EXPECT_EQ(quiet.out.find("[info]"), std::string::npos) << quiet.out;
    // Output to a pipe, as here, carries no progress lines.
    EXPECT_EQ(loud.out.find("progress:"), std::string::npos) << loud.out;
}

}  // namespace
