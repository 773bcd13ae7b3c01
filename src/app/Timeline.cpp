/*
 * Writes the economy of a running world to a CSV file, one row per interval of game time. Opening
 * creates the file and its header; after that a per-frame call updates the running income tallies
 * and writes a row when one is due, and a closing call adds the final state. Columns are matched
 * by position alone, so the header and the row writer must emit the same fields in the same order.
 * The shared name tables and the worker level count drive both sides.
 */
#include "app/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "app/AutoPlayer.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/door/GoldLedger.h"
#include "game/economy/ADManager.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/PopUpAddController.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace app {
namespace {

// These serve both as prefs keys and as column names, so renaming one changes what is read as well
// as the header.
constexpr const char* kCounters[] = {"CWORKER", "CINCOME", "CBALOON", "CSPEED"};
constexpr const char* kPrices[] = {"addWorker", "incomePrice", "baloonLevelPrice", "speedUpgradePrice"};
// Column names only: the position in this list selects the offer with the same index in openedAdd.
constexpr const char* kPowerUps[] = {"powerUpsMoney", "powerUpsSpeed", "powerUpsAuto"};

// The money offer's grants so far: each one paid IncomeAmount().
int MoneyGrants() {
    auto* popUp = Game::Scripts::PopUpAddController::Existing();
    const auto* b = popUp ? popUp->openedAdd[0].Get() : nullptr;
    return b ? b->timesGranted : 0;
}

}  // namespace

std::string Timeline::Header() {
    std::string h = "gameSeconds,money,doorLevel,coinsCashed,balloonsCut";
    for (const char* c : kCounters) h += std::string(",") + c;
    for (const char* p : kPrices) h += std::string(",") + p;
    // Column names count from 1 while merge indices count from 0, so workersLevel1 holds the
    // workers with mergeIndex 0.
    for (int level = 1; level <= kWorkerLevels; ++level) h += ",workersLevel" + std::to_string(level);
    h += ",platformsOpen,adsShown,rewardsPaid";
    for (const char* p : kPowerUps) h += std::string(",") + p;
    h += ",earned,adIncome";
    h += ",botTaps,botPurchases,botMerges,botPlacements,botSells,botPlatformTaps,botAdRequests,botCloses,"
         "botOtherPresses";
    return h;
}

std::unique_ptr<Timeline> Timeline::Open(const std::filesystem::path& file, double everySeconds,
                                         std::string* error) {
    // Truncation drops the rows of an earlier run, and binary mode keeps line ends as a bare
    // newline on any platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot create the timeline file " + file.string();
        return nullptr;
    }
    out << Header() << '\n';
    // The constructor is private, which std::make_unique could not reach. The interval must be
    // above zero, since Sample divides by it.
    return std::unique_ptr<Timeline>(new Timeline(std::move(out), everySeconds));
}

Timeline::Timeline(std::ofstream out, double everySeconds) : out_(std::move(out)), every_(everySeconds) {}

void Timeline::Sample(platform::World& world) {
    // Runs before the early return, so that rises and falls of the balance between two rows still
    // reach the tallies.
    Track(world);
    const double t = world.time().time;
    // The small tolerance lets a time that falls just short of the mark through rounding count as
    // due. The mark starts at 0, so the first call writes a row. With an interval of 5, a row at
    // 12.3 gives floor(2.46) + 1 = 3, so the next is due at 15.
    if (t + 1e-9 < next_) return;
    WriteRow(world);
    // A long frame (or a pause) skips rows rather than writing several of the same state.
    next_ = (std::floor((t + 1e-9) / every_) + 1) * every_;
}

bool Timeline::Finish(platform::World& world) {
    Track(world);
    // The last row time starts at -1, so a run that never sampled still gets its row.
    if (world.time().time > lastRowTime_ + 1e-9) WriteRow(world);
    // Flushing first makes a failed write of buffered data show in the stream state returned next.
    out_.flush();
    return static_cast<bool>(out_);
}

void Timeline::Track(platform::World& world) {
    const int64_t money = world.System<platform::StorageSystem>().prefs().GetInt("Money", 0);
    // Only rises between calls count: a balance of 100, 130, 50, 70 earns 30 + 20 = 50. The first
    // reading is just the baseline, so money already saved is not income. A gain and a purchase
    // between two calls are seen as their net change.
    if (seenMoney_ && money > lastMoney_) earned_ += money - lastMoney_;
    seenMoney_ = true;
    lastMoney_ = money;
    const int grants = MoneyGrants();
    // New grants are valued at the income amount of this call. A lower count adds nothing and
    // becomes the new baseline.
    if (grants > lastMoneyGrants_)
        adIncome_ += static_cast<int64_t>(grants - lastMoneyGrants_) *
                     Game::Scripts::AddButtonController::IncomeAmount();
    // A new offer object starts its count again.
    lastMoneyGrants_ = grants;
}

void Timeline::WriteRow(platform::World& world) {
    auto& prefs = world.System<platform::StorageSystem>().prefs();
    lastRowTime_ = world.time().time;
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", lastRowTime_);
    out_ << time << ',' << prefs.GetInt("Money", 0) << ',' << prefs.GetInt("DoorLevel", 0);
    const auto* ledger = world.FindSystem<Game::Scripts::GoldLedger>();
    out_ << ',' << (ledger ? ledger->coinsCashed : 0);
    const auto* spawner = Game::Scripts::SpawnManager::Existing();
    out_ << ',' << (spawner ? spawner->baloonsCut : 0);
    for (const char* c : kCounters) out_ << ',' << prefs.GetInt(c, 0);
    for (const char* p : kPrices) {
        char price[48];
        std::snprintf(price, sizeof price, ",%.2f", static_cast<double>(prefs.GetFloat(p, 0.f)));
        out_ << price;
    }
    int workers[kWorkerLevels] = {};
    int open = 0;
    if (const auto* grid = Game::Scripts::PlatformManager::Existing()) {
        for (const auto& p : grid->gridTransforms) {
            if (!p.isLocked) ++open;
            const auto* w = p.platformWorkerMergeController.Get();
            // Levels past the last column are folded into it: with six columns, a mergeIndex of 8
            // is clamped to 5 and counted in workersLevel6.
            if (p.isFull && w) ++workers[std::clamp(w->mergeIndex, 0, kWorkerLevels - 1)];
        }
    }
    for (int n : workers) out_ << ',' << n;
    out_ << ',' << open;
    const auto* ads = Game::Scripts::ADManager::instance.Get();
    out_ << ',' << (ads ? ads->adsShown : 0) << ',' << (ads ? ads->rewardsPaid : 0);
    const auto* popUp = Game::Scripts::PopUpAddController::Existing();
    for (size_t i = 0; i < std::size(kPowerUps); ++i) {
        // A missing offer still writes a 0, which keeps the later columns in place.
        const auto* b = popUp && i < popUp->openedAdd.size() ? popUp->openedAdd[i].Get() : nullptr;
        out_ << ',' << (b ? b->timesGranted : 0);
    }
    out_ << ',' << earned_ << ',' << adIncome_;
    AutoPlayer::Stats s;
    if (const auto* bot = world.FindSystem<AutoPlayer>()) s = bot->stats();
    out_ << ',' << s.taps << ',' << s.purchases << ',' << s.merges << ',' << s.placements << ',' << s.sells
         << ',' << s.platformTaps << ',' << s.adRequests << ',' << s.closes << ',' << s.otherPresses << '\n';
    // Row by row: a report can follow a run, and a killed run keeps what it played.
    out_.flush();
}

}  // namespace app
