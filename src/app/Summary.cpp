/*
 * Collects the state of the world at the moment of the call into one ordered JSON object and
 * returns it as text. Values come from two sources: the stored prefs, read with a default for
 * missing keys, and live objects that are looked up and may not exist in the current scene. The
 * sections are independent blocks that add their keys to the same root object, so their order in
 * the code is the order in the output.
 */
#include "app/Summary.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/AutoPlayer.h"
#include "app/FrameTimes.h"
#include "framework/idle/Buildings.h"
#include "framework/idle/IdleInventory.h"
#include "framework/idle/PlaceSlot.h"
#include "app/RunnerAutoPlayer.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/door/GoldLedger.h"
#include "game/economy/ADManager.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "levels/LevelManager.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"
#include "runner/CollectibleManager.h"
#include "scenes/RunnerScene.h"
#include "ui/EditorHome.h"
#include "ui/EditorLogin.h"
#include "ui/MenuPanels.h"

namespace app {

// Absence shows in two ways. Some keys are written regardless and fall back to zero, such as
// coinsCashed without a ledger. Others vanish with their owner, such as balloonsCut, workers,
// idle, autoplay, runner and frameMs, so a reader must test for those keys before using them.
std::string SummaryLine(platform::World& world, uint64_t seed, const FrameTimes* frameTimes) {
    auto& prefs = world.System<platform::StorageSystem>().prefs();
    // The ordered variant keeps keys in insertion order; the plain json type would sort them by
    // name.
    nlohmann::ordered_json j;
    j["frames"] = world.time().frameCount;
    j["gameSeconds"] = world.time().time;
    j["seed"] = seed;
    j["scene"] = world.activeScene().name();
    j["money"] = prefs.GetInt("Money", 0);
    // Door: doors broken, the standing door's health, coins cashed this run and the last gold tally.
    {
        j["doorLevel"] = prefs.GetInt("DoorLevel", 0);
        j["doorHealth"] = prefs.GetInt("DoorHealth", 0);
        // FindSystem is used instead of System because the ledger may not be there, and the result
        // is tested before use.
        const auto* ledger = world.FindSystem<Game::Scripts::GoldLedger>();
        j["coinsCashed"] = ledger ? ledger->coinsCashed : 0;
        auto* menu = VorletGame::Managers::MenuManager::Existing();
        auto* panel = menu ? menu->GamePanel() : nullptr;
        // Both the menu and its panel can be missing, so this falls back to 0 in either case.
        j["lastTally"] = panel ? panel->temporaryMoney : 0;
        // The key comes from GamePanel's own constant, so a rename there carries over to this
        // read.
        j["pendingGold"] = prefs.GetInt(Game::Scripts::UI::GamePanel::kPendingGoldKey, 0);
    }
    // The default here is 1, so prefs that hold no such key report the setting as 1 and not 0.
    j["soundsEnabled"] = prefs.GetInt("SoundsEnabled", 1);
    j["hapticsEnabled"] = prefs.GetInt("HapticsEnabled", 1);
    // Menus and levels: where the sequence stands and which page of the developer panel is up.
    j["currentLevelIndex"] = prefs.GetInt("CurrentLevelIndex", 0);
    j["displayingLevel"] = prefs.GetInt("DisplayingLevel", 1);
    j["timeScale"] = world.time().timeScale;
    {
        // "none" means there is no panel object, "hidden" that it exists but is inactive. With an
        // active panel, "login" is inferred: it is reported whenever the home page is missing or
        // inactive, without looking at the login page itself.
        std::string page = "none";
        auto* menu = VorletGame::Managers::MenuManager::Existing();
        if (auto* panel = menu ? menu->EditorPanel() : nullptr) {
            page = "hidden";
            if (panel->sceneObject().activeSelf()) {
                auto* home = panel->homePage.Get();
                page = home && home->sceneObject().activeSelf() ? "home" : "login";
            }
        }
        j["developerPanel"] = page;
    }
    // Balloon production: balloons cut, the inflating balloon's value, each platform's worker
    // level (null when empty) and lock, in grid order.
    if (auto* spawner = Game::Scripts::SpawnManager::Existing()) {
        j["balloonsCut"] = spawner->baloonsCut;
        j["balloonValue"] = spawner->baloonIndex;
    }
    if (auto* grid = Game::Scripts::PlatformManager::Existing()) {
        // Both arrays are filled in one pass over the grid, so index i means the same platform in
        // each. An empty locked platform adds null to workers and true to locks.
        nlohmann::ordered_json workers = nlohmann::ordered_json::array();
        nlohmann::ordered_json locks = nlohmann::ordered_json::array();
        for (const auto& p : grid->gridTransforms) {
            const auto* w = p.platformWorkerMergeController.Get();
            // A worker level is given only when the platform is marked full and its controller
            // still resolves. Both arms are wrapped in ordered_json because the conditional needs
            // one common type; the default-constructed value prints as null, which keeps an empty
            // place distinct from merge index 0.
            workers.push_back(p.isFull && w ? nlohmann::ordered_json(w->mergeIndex)
                                            : nlohmann::ordered_json());
            locks.push_back(p.isLocked);
        }
        j["workers"] = std::move(workers);
        j["locks"] = std::move(locks);
    }
    // Economy: prices and counters, income and balloon level, the power-ups, the offers made, the
    // tutorial, and the ads shown and rewards paid this run.
    {
        // The prices are stored as floats and the keys in the next loop as integers, so a new key
        // must go in the list that matches its getter.
        for (const char* key : {"addWorker", "incomePrice", "baloonLevelPrice", "speedUpgradePrice"})
            j[key] = prefs.GetFloat(key, 0.f);
        for (const char* key :
             {"CWORKER", "CINCOME", "CBALOON", "CSPEED", "Income", "BaloonIndex", "openedADD", "Tutorial"})
            j[key] = prefs.GetInt(key, 0);
        if (auto* tutorial = Game::Scripts::TutorialManager::Existing()) {
            j["tutorialRunning"] = tutorial->isTutorial;
            j["tutorialLine"] = tutorial->shownLine();
        }
        // In offer order (money, speed-up, automatic tapping): "locked", "ready" or "busy", and
        // how many times each was granted this run.
        if (auto* popUp = Game::Scripts::PopUpAddController::Existing()) {
            nlohmann::ordered_json states = nlohmann::ordered_json::array();
            nlohmann::ordered_json used = nlohmann::ordered_json::array();
            // This is a count of offers, not an index: with a value of 1, offer 0 is "ready" while
            // offers 1 and 2 are "locked". The busy test comes first, so a busy offer reads "busy"
            // whatever the count says.
            const int offered = prefs.GetInt("openedADD", 0);
            for (size_t i = 0; i < popUp->openedAdd.size(); ++i) {
                const auto* b = popUp->openedAdd[i].Get();
                states.push_back(b && b->amIBusy                 ? "busy"
                                 : static_cast<int>(i) < offered ? "ready"
                                                                 : "locked");
                // An entry whose button is gone still adds a 0, so both arrays stay the same
                // length and in step.
                used.push_back(b ? b->timesGranted : 0);
            }
            j["powerUps"] = std::move(states);
            j["powerUpsUsed"] = std::move(used);
        }
        if (auto* ads = Game::Scripts::ADManager::instance.Get()) {
            j["adsShown"] = ads->adsShown;
            j["rewardsPaid"] = ads->rewardsPaid;
        }
    }
    // The idle island: totals per currency, what is unlocked, the slots, the offline seconds of
    // this start and what the buildings made while away and this run.
    if (auto* inv = VorletGame::IdleSystem::IdleInventory::Existing()) {
        using namespace VorletGame::IdleSystem;
        // These start as JSON null and turn into an object at the first keyed write. Totals, away
        // and made therefore print as null, not as an empty object, when there are no currencies
        // to write.
        nlohmann::ordered_json idle, totals, unlocked, slots, away, made;
        for (auto& [c, amount] : inv->state.currencyTotals) totals[c->name] = amount;
        // Creating the three arrays up front makes a kind with nothing unlocked print as an empty
        // list, and lets the loops below simply append.
        for (const char* kind : {"producers", "upgrades", "storages"})
            unlocked[kind] = nlohmann::ordered_json::array();
        for (auto* p : inv->state.unlockedProducers) unlocked["producers"].push_back(p->name);
        for (auto* u : inv->state.unlockedUpgrades) unlocked["upgrades"].push_back(u->name);
        for (auto* st : inv->state.unlockedStorages) unlocked["storages"].push_back(st->name);
        slots = nlohmann::ordered_json::array();
        // Indexed by the numeric value of State(), so the names must stay in the order of that
        // enum, and a new state needs a name here.
        static const char* kStates[] = {"Invisible", "Unlocked", "Producing"};
        for (auto* slot : world.FindObjectsOfType<PlaceSlot>(true)) {
            nlohmann::ordered_json one;
            one["id"] = slot->uniqueId;
            // A slot without a producer gives an empty string, so the key is present for each
            // slot.
            one["producer"] = slot->data.producer ? slot->data.producer->name : "";
            one["state"] = kStates[static_cast<int>(slot->State())];
            one["paid"] = slot->data.paidAmount;
            slots.push_back(std::move(one));
        }
        if (inv->definitions)
            for (auto& c : inv->definitions->currencies) {
                // The sums are rebuilt per currency by scanning the buildings again. Two buildings
                // yielding the same currency with 3 and 5 offline items give 8, and a currency
                // that no building yields still gets an entry of 0. The match compares object
                // addresses, not names, so the yield must point at the very object held in
                // definitions.
                int offline = 0, thisRun = 0;
                for (auto* b : world.FindObjectsOfType<ProducerBuilding>(true))
                    if (b->producer && b->producer->yield.currency == c.get()) {
                        offline += b->offlineItemsMade();
                        thisRun += b->itemsMade();
                    }
                away[c->name] = offline;
                made[c->name] = thisRun;
            }
        idle["totals"] = std::move(totals);
        idle["unlocked"] = std::move(unlocked);
        idle["slots"] = std::move(slots);
        idle["offlineSeconds"] = inv->state.offlineSeconds;
        idle["clockWentBack"] = inv->clockWentBack();
        idle["madeWhileAway"] = std::move(away);
        idle["made"] = std::move(made);
        j["idle"] = std::move(idle);
    }
    // What the --autoplay bot did.
    if (auto* bot = world.FindSystem<AutoPlayer>()) {
        const AutoPlayer::Stats& s = bot->stats();
        nlohmann::ordered_json a;
        a["taps"] = s.taps;
        a["purchases"] = s.purchases;
        a["merges"] = s.merges;
        a["placements"] = s.placements;
        a["sells"] = s.sells;
        a["platformTaps"] = s.platformTaps;
        a["adRequests"] = s.adRequests;
        a["closes"] = s.closes;
        a["otherPresses"] = s.otherPresses;
        j["autoplay"] = std::move(a);
    }
    // Wall time per frame, for judging a run (a software renderer in a window, a slow machine).
    if (frameTimes && frameTimes->frames() > 0) {
        // Rounds milliseconds to three decimals: 16.66666 becomes 16666.66, rounds to 16667 and
        // prints as 16.667.
        auto part = [](const FrameTimes::Readout& r) {
            nlohmann::ordered_json p;
            p["p50"] = std::round(r.p50Ms * 1000) / 1000;
            p["p99"] = std::round(r.p99Ms * 1000) / 1000;
            p["max"] = std::round(r.maxMs * 1000) / 1000;
            return p;
        };
        nlohmann::ordered_json f;
        f["update"] = part(frameTimes->Update());
        // Without rendered frames the key is left out, so that zeros are not mistaken for measured
        // times.
        if (frameTimes->rendered()) f["render"] = part(frameTimes->Render());
        j["frameMs"] = std::move(f);
    }
    // The runner scene: where its level sequence stands, the live level, the coins and the hits.
    if (const auto* record = world.FindSystem<scenes::RunnerRecord>()) {
        // Seven names for states 0 to 6, in the order of the level's state enum; the upper bound
        // in the range check below must grow with this list.
        static const char* const kStates[] = {"NotLoaded", "Loaded",     "Started", "BeforeSuccess",
                                              "Succeed",   "BeforeFail", "Failed"};
        nlohmann::ordered_json r;
        auto* levels = Game::Scripts::Levels::LevelManager::Existing();
        // A missing manager makes this null too, so the lines below need to test only one pointer
        // each.
        auto* live = levels ? levels->CurrentLevel() : nullptr;
        r["levelIndex"] = levels ? levels->CurrentLevelIdx() : 0;
        r["displayedLevel"] = levels ? levels->DisplayingLevelIdx() : 0;
        r["level"] = levels ? levels->CurrentTemplateName() : "";
        // No live level counts as 0 and so reads "NotLoaded", the same as a level that is in that
        // state.
        const int state = live ? static_cast<int>(live->state) : 0;
        r["levelState"] = state >= 0 && state <= 6 ? kStates[state] : "?";
        auto* collectibles = Game::Scripts::Play::CollectibleManager::Existing();
        // This is the amount the manager holds now, while storedCollectibles below is read from
        // prefs, so the two can differ.
        r["collectibles"] =
            collectibles
                ? collectibles->AmountOf(Game::Scripts::Play::CollectibleItem::Type::CollectibleType1)
                : 0;
        r["storedCollectibles"] = prefs.GetInt("CollectibleType1", 0);
        r["coinsPickedUp"] = record->coinsCollected;
        r["obstaclesHit"] = record->obstaclesHit;
        r["levelsFinished"] = record->levelsFinished;
        r["levelsFailed"] = record->levelsFailed;
        if (const auto* bot = world.FindSystem<RunnerAutoPlayer>()) {
            const RunnerAutoPlayer::Stats& s = bot->stats();
            // nlohmann turns a braced list of string-and-value pairs into an object. It sits
            // inside "runner", apart from the top-level "autoplay" of the other bot.
            r["autoplay"] = {
                {"starts", s.starts}, {"steers", s.steers}, {"walks", s.walks}, {"presses", s.presses}};
        }
        j["runner"] = std::move(r);
    }
    // Called without an indent, dump() puts everything on one line, and line breaks inside strings
    // are escaped. It throws if a string is not valid UTF-8.
    return j.dump();
}

}  // namespace app
