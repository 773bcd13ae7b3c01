/*
 * Declares the command line with CLI11, checks each value while parsing, and copies the results
 * into an AppOptions. Flags and a few options with usable defaults write straight into the struct;
 * the others land in locals first and are copied only when the user gave them, so an absent option
 * leaves its std::optional empty. The validators and help placeholders have to be attached before
 * the parse runs. The return value is an exit code, or nullopt when the game should go on and run.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#ifndef BD_VERSION
// Lets a build that defines no version still compile; --version then prints this word.
#define BD_VERSION "unknown"
#endif

namespace app {
namespace {

// The help shows each value as a short placeholder (as the README does) instead of CLI11's type,
// check and relation text, which pushed the descriptions onto lines of their own.
void ShortHelp(CLI::App& cli) {
    // Keys must match the option's name, dashes included. An option that takes a value but is not
    // listed here shows as VALUE in the help.
    static const std::map<std::string, std::string> kPlaceholders = {
        {"--data-dir", "DIR"},     {"--seconds", "S"},       {"--frames", "N"},
        {"--seed", "N"},           {"--screenshot", "FILE"}, {"--screenshot-at", "S"},
        {"--script", "FILE"},      {"--deployment", "FILE"}, {"--ad-fill", "F"},
        {"--ad-latency", "S"},     {"--screen-size", "WxH"}, {"--timeline", "FILE"},
        {"--timeline-every", "S"}, {"--clock-offset", "S"},  {"--scene", "NAME"},
        {"--sim-hz", "HZ"},
    };
    cli.get_formatter()->column_width(26);
    for (CLI::Option* opt : cli.get_options()) {
        if (opt->get_expected_min() == 0) continue;  // a flag
        auto it = kPlaceholders.find(opt->get_name());
        opt->option_text(it != kPlaceholders.end() ? it->second : "VALUE");
    }
}

// NaN passes every comparison-based range check, and an endless run never ends: finite numbers only.
const CLI::Validator kFinite(
    [](const std::string& v) -> std::string {
        double d = 0;
        // from_chars stops at the first character it can't use, so comparing end with the end of
        // the text refuses "5s". An overflow such as "1e999" is caught by ec, while "inf" and
        // "nan" parse and are left to isfinite.
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
        if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d))
            return "a finite number is needed, not " + v;
        // To CLI11 an empty string means the value is accepted; any other text becomes the error.
        return {};
    },
    "FINITE");

// CLI11's own sign checks print their upper bound as a 300-digit number: say it in words.
CLI::Validator SignCheck(bool zeroAllowed) {
    // The flag is captured by value because the validator outlives this call.
    return CLI::Validator(
        [zeroAllowed](const std::string& v) -> std::string {
            double d = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
            if (ec != std::errc() || end != v.data() + v.size()) return "a number is needed, not " + v;
            // With zeroAllowed, "0" passes and "-1" doesn't; without it, both are refused. NaN
            // fails either comparison and gets through, which is why the floating-point options
            // join this check with kFinite.
            if (zeroAllowed ? d < 0 : d <= 0)
                return std::string(zeroAllowed ? "0 or more" : "more than 0") + " is needed, not " + v;
            return {};
        },
        zeroAllowed ? "NONNEGATIVE" : "POSITIVE");
}
const CLI::Validator kNonNegative = SignCheck(true);
const CLI::Validator kPositive = SignCheck(false);

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"balloon-door: pump balloons, break doors, collect the gold.", "balloon-door"};
    cli.set_version_flag("--version", std::string("balloon-door ") + BD_VERSION,
                         "Print the version and exit");
    // Locals stand in for the optional fields; their initial values never reach o, since each is
    // copied below only if its option was given.
    std::string dataDir, screenshot, script, deployment;
    double seconds = 0, screenshotAt = 0;
    long frames = 0;
    float adFill = 0, adLatency = 0;
    auto* dir = cli.add_option("--data-dir", dataDir,
                               "Folder for saves and settings (default: $BALLOON_DOOR_DATA, "
                               "else $XDG_DATA_HOME/balloon-door, else ~/.local/share/balloon-door)");
    // An empty folder name would quietly fall back to the player's own saves.
    dir->check([](const std::string& v) -> std::string {
        return v.empty() ? std::string("--data-dir needs a folder, not an empty name") : std::string();
    });
    cli.add_flag("--headless", o.headless,
                 "No window and no sound; fixed 1/60 s frames, as fast as possible");
    auto* sec =
        cli.add_option("--seconds", seconds, "Stop after this much game time")->check(kFinite & kNonNegative);
    auto* fr = cli.add_option("--frames", frames, "Stop after this many frames")->check(kPositive);
    // Only one limit may be given, so o.seconds and o.frames are never both set.
    sec->excludes(fr);
    std::string seedText;
    // Read as text: a negative seed or one past 2^64 must be refused, not wrapped.
    auto* seed =
        cli.add_option("--seed", seedText, "Seed of the random generator, 0 to 2^64-1 (runs replay exactly)")
            ->check(
                [](const std::string& v) -> std::string {
                    uint64_t n = 0;
                    // For an unsigned type from_chars takes no minus sign, so "-1" is invalid, and
                    // 18446744073709551616 is reported as out of range instead of wrapping to 0.
                    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
                        return "--seed wants a whole number from 0 to 18446744073709551615, not " + v;
                    return {};
                },
                "0..2^64-1");
    auto* shot =
        cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame (or at --screenshot-at)");
    auto* shotAt =
        cli.add_option("--screenshot-at", screenshotAt, "Game second at which --screenshot is taken")
            ->check(kFinite & kNonNegative);
    shotAt->needs(shot);
    // A path that doesn't exist is refused during the parse, and so ends in exit code 2 before the
    // game starts.
    auto* scr = cli.add_option("--script", script, "Timed input actions to play (see README)")
                    ->check(CLI::ExistingFile);
    cli.add_flag("--summary", o.summary, "Print one JSON line with the game's state at exit");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays: taps, buys, merges, sells, watches ads");
    auto* dep =
        cli.add_option("--deployment", deployment, "Deployment settings file (ad keys, developer code)")
            ->check(CLI::ExistingFile);
    auto* fill = cli.add_option("--ad-fill", adFill, "Simulated ad fill rate, 0..1")
                     ->check(kFinite & CLI::Range(0.f, 1.f));
    auto* lat = cli.add_option("--ad-latency", adLatency, "Simulated ad load latency in seconds")
                    ->check(kFinite & kNonNegative);
    std::string screenSize;
    auto* size = cli.add_option("--screen-size", screenSize,
                                "Window or headless screen in pixels, WxH (e.g. 1080x1920)")
                     ->check(
                         [](const std::string& v) -> std::string {
                             int w = 0, h = 0;
                             char x = 0, rest = 0;
                             // The fourth conversion is there to fail: "1080x1920" fills three
                             // fields and passes, "1080x1920p" fills four and is refused.
                             if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 ||
                                 (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192)
                                 return "--screen-size wants WxH, each 64..8192, not " + v;
                             return {};
                         },
                         "WxH");
    cli.add_option("--scene", o.scene, "The scene to play: balloon (after the splash), idle or runner")
        ->check(CLI::IsMember({"balloon", "idle", "runner"}));
    // Only finiteness is checked, so a negative offset is accepted too.
    cli.add_option("--clock-offset", o.clockOffset,
                   "Seconds added to the wall clock, as if that much time had passed since the last run")
        ->check(kFinite);
    cli.add_flag("--set-dev-code", o.setDevCode,
                 "Read a new developer code from standard input (twice) and store it");
    std::string timeline;
    auto* tl =
        cli.add_option("--timeline", timeline, "Write a CSV row of the economy every few game seconds");
    // Written directly into o, so the struct's default interval stays when the option is absent.
    cli.add_option("--timeline-every", o.timelineEvery,
                   "Game seconds between two --timeline rows (default 10)")
        ->check(kFinite & kPositive)
        ->needs(tl);
    cli.add_flag("--quiet", o.quiet, "Only warnings and errors; no progress lines");
    int simHz = 60;
    auto* hz = cli.add_option("--sim-hz", simHz,
                              "Headless frames per game second (default 60; 30 runs faster, not identically)")
                   ->check(CLI::Range(10, 240));
    // Has to follow the last add_option, because it walks the options registered so far, and
    // precede the parse, which may end in printing the help.
    ShortHelp(cli);
    try {
        // The handlers run from the most derived exception to the base: CallForVersion is a
        // Success, and Success is a ParseError. In another order, --version or --help would be
        // handled as the wrong case.
        cli.parse(argc, argv);
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::Success& e) {  // --help
        cli.exit(e);
        return 0;
    } catch (const CLI::ParseError& e) {
        // The validators' messages arrive here through e.what().
        std::cerr << "balloon-door: " << e.what() << "\nUsage: balloon-door [OPTIONS]\nsee --help\n";
        return 2;
    }
    if (!dataDir.empty()) o.dataDir = dataDir;
    if (sec->count()) o.seconds = seconds;
    if (fr->count()) o.frames = frames;
    o.seedGiven = seed->count() > 0;
    // The validator has already accepted this text in full, so the result needs no second check.
    if (o.seedGiven) std::from_chars(seedText.data(), seedText.data() + seedText.size(), o.seed);
    if (shot->count()) o.screenshot = screenshot;
    if (shotAt->count()) o.screenshotAt = screenshotAt;
    if (scr->count()) o.script = script;
    if (dep->count()) o.deployment = deployment;
    if (fill->count()) o.adFill = adFill;
    if (lat->count()) o.adLatency = adLatency;
    if (tl->count()) o.timeline = timeline;
    // Without --sim-hz the field stays empty rather than holding 60.
    if (hz->count()) o.simHz = simHz;
    if (size->count()) {
        // The text already passed the WxH check, so all three fields are read, and width and
        // height are set together.
        int w = 0, h = 0;
        char x = 0;
        std::sscanf(screenSize.c_str(), "%d%c%d", &w, &x, &h);
        o.screenWidth = w;
        o.screenHeight = h;
    }
    return std::nullopt;
}

}  // namespace app
