// The worker layout file: its exact text on the first run, after a merge and after a purchase;
// the second start reads it; a missing or unreadable file while "Json" says it was written
// brings back the default layout with an error line; and what a hand-edited file reads as.
#include <gtest/gtest.h>

#include <string>

#include "game/balloons/BalloonTestSupport.h"
#include "platform/core/Log.h"

namespace balloon_test {
namespace {

// The rig's default layout: a bench, two pumping platforms, a locked one behind.
constexpr const char* kDefault =
    R"({"saveWorkers":[)"
    R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":0.0,"y":1.0,"z":-3.0}},)"
    R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":-2.0,"y":1.0,"z":0.0}},)"
    R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":2.0,"y":1.0,"z":0.0}},)"
    R"({"isLocked":true,"isFull":false,"workerLevel":0,"v3Worker":{"x":0.0,"y":1.0,"z":3.0}}]})";

TEST(LayoutFile, FirstRunWritesTheDefaultLayoutOnce) {
    BalloonRig rig;
    EXPECT_EQ(Pref("Json"), 0);
    rig.Start();
    // The comparison is on the whole text, so key order and number format such as 0.0 count as
    // well as the values.
    EXPECT_EQ(rig.Cell(), kDefault);
    EXPECT_EQ(Pref("Json"), 1);
    EXPECT_TRUE(rig.grid->gridTransforms[3].isLocked);
    EXPECT_TRUE(rig.places[3]->activeSelf());  // the lock overlay is shown
    EXPECT_FALSE(rig.places[1]->activeSelf());
    EXPECT_EQ(rig.ActiveWorkers(), 0);
}

TEST(LayoutFile, AMergeSavesTheTargetFullAndTheSourceEmpty) {
    BalloonRig rig;
    rig.Start();
    // Place takes the platform index and then the worker level. Two level-0 workers stand on
    // platforms 1 and 2, and dragging the second to platform 1's position leaves one level-1
    // worker there. Platform 2 is saved as empty with its level back at 0.
    rig.Place(1, 0);
    WorkerMovementController* w = rig.Place(2, 0);
    rig.Drag(*w, {-2, 1, 0});
    EXPECT_EQ(rig.Cell(),
              R"({"saveWorkers":[)"
              R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":0.0,"y":1.0,"z":-3.0}},)"
              R"({"isLocked":false,"isFull":true,"workerLevel":1,"v3Worker":{"x":-2.0,"y":1.0,"z":0.0}},)"
              R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":2.0,"y":1.0,"z":0.0}},)"
              R"({"isLocked":true,"isFull":false,"workerLevel":0,"v3Worker":{"x":0.0,"y":1.0,"z":3.0}}]})");
}

// A lock overlay on platform 3's place, as the scene puts it there.
WorkerPlatformController* Overlay(BalloonRig& rig, int price) {
    SceneObject& place = *rig.places[3];
    // The effects hang under the grid and not under the place, because buying deactivates the
    // place and they must still be able to play afterwards.
    auto* effects =
        Child(rig.grid->sceneObject(), "Effects")->AddComponent<WorkerPlatformsParticleController>();
    effects->psLevelUp = {Child(effects->sceneObject(), "Sparkles")->AddComponent<ParticleBurst>()};
    auto* overlay = place.AddComponent<WorkerPlatformController>();
    overlay->transformPlatform = &place;
    // The price has to be set before the rig starts, as the tests expect the tag's text or colour
    // to be right straight after Start.
    overlay->price = price;
    overlay->textPrice = Child(place, "Price")->AddComponent<TextMesh3D>();
    overlay->moneySpriteBackGround =
        Child(place, "Tag")->AddComponent<MeshRenderer>(Mesh::Box(), Material::Lit(Color::White()));
    overlay->workerPlatformsParticleController = effects;
    return overlay;
}

TEST(LayoutFile, BuyingAPlatformWithExactlyItsPriceSavesItUnlockedAtOnce) {
    BalloonRig rig;
    // The balance equals the price, which pins the boundary: 300 against 300 is green and can be
    // bought, while 299 in the next test is grey and cannot.
    PlayerPrefs::SetInt("Money", 300);
    WorkerPlatformController* overlay = Overlay(rig, 300);
    auto* effects = overlay->workerPlatformsParticleController.Get();
    rig.Start();
    EXPECT_EQ(overlay->textPrice->text, "$300");
    rig.hub->OnMoneyChanged();
    EXPECT_EQ(overlay->moneySpriteBackGround->color(), overlay->greenColor);
    // Not yet bought: the speed-up leaves its effects off.
    rig.hub->OnSpeedUpPowerIsActive(true);
    EXPECT_FALSE(effects->psLevelUp[0]->isPlaying());
    // The purchase takes 300 from both the panel and the stored money, clears the lock, hides the
    // overlay and writes the file. No step runs before the checks, so all of it must happen within
    // this call.
    overlay->OpenThePlatform();
    EXPECT_EQ(rig.panel->moneyIndex, 0);
    EXPECT_EQ(Pref("Money"), 0);
    EXPECT_FALSE(rig.grid->gridTransforms[3].isLocked);
    EXPECT_FALSE(rig.places[3]->activeSelf());
    const std::string cell = rig.Cell();
    // The searched text ends with the closing brackets of the list, so it can only match the last
    // entry, platform 3.
    EXPECT_NE(
        cell.find(
            R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":0.0,"y":1.0,"z":3.0}}]})"),
        std::string::npos)
        << cell;
    // The same signal that did nothing before the purchase must now start the sparkles.
    rig.hub->OnSpeedUpPowerIsActive(true);
    EXPECT_TRUE(effects->psLevelUp[0]->isPlaying());
}

TEST(LayoutFile, TooLittleMoneyBuysNothingAndTheTagIsGrey) {
    BalloonRig rig;
    PlayerPrefs::SetInt("Money", 299);
    WorkerPlatformController* overlay = Overlay(rig, 300);
    rig.Start();
    rig.hub->OnMoneyChanged();
    EXPECT_EQ(overlay->moneySpriteBackGround->color(), overlay->greyColor);
    // The refused purchase must leave no trace: the money, the lock and the saved file all stay as
    // they were.
    overlay->OpenThePlatform();
    EXPECT_EQ(rig.panel->moneyIndex, 299);
    EXPECT_TRUE(rig.grid->gridTransforms[3].isLocked);
    EXPECT_EQ(rig.Cell(), kDefault);
}

// Before any money has changed: the tag already reads the balance.
TEST(LayoutFile, PriceTagsAreColouredFromTheStart) {
    // The two balances sit on either side of the price of 300. Each pass builds its own rig and
    // never calls OnMoneyChanged, so the colour can only come from the start itself.
    for (const int money : {300, 299}) {
        BalloonRig rig;
        PlayerPrefs::SetInt("Money", money);
        WorkerPlatformController* overlay = Overlay(rig, 300);
        rig.Start();
        EXPECT_EQ(overlay->moneySpriteBackGround->color(),
                  money >= 300 ? overlay->greenColor : overlay->greyColor)
            << money;
    }
}

TEST(LayoutFile, ASecondStartRebuildsFromTheFileWithoutRewritingIt) {
    // The folder is declared outside the inner block so that it outlives the first rig and the
    // second can open the same file.
    TempFolder shared;
    {
        BalloonRig first(DefaultGrid(), shared.Path());
        first.Start();
        first.Place(0, 2);  // a worker on the bench is saved like any other
        first.w.Step(1);
    }
    const std::string kept =
        R"({"saveWorkers":[)"
        R"({"isLocked":false,"isFull":true,"workerLevel":2,"v3Worker":{"x":0.0,"y":1.0,"z":-3.0}},)"
        R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":-2.0,"y":1.0,"z":0.0}},)"
        R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":2.0,"y":1.0,"z":0.0}},)"
        R"({"isLocked":true,"isFull":false,"workerLevel":0,"v3Worker":{"x":0.0,"y":1.0,"z":3.0}}]})";
    EXPECT_EQ(ReadText(shared.Path() / "cell.json"), kept);
    BalloonRig second(DefaultGrid(), shared.Path());
    EXPECT_EQ(Pref("Json"), 1);
    // The file is compared after the very first step and again after settling, so a rewrite at
    // either point would show.
    second.w.Step(1);
    EXPECT_EQ(ReadText(shared.Path() / "cell.json"), kept);  // not the default layout again
    second.Settle();
    // Levels gives one number per platform, with -1 for an empty one. Only the bench holds a
    // worker, of level 2.
    EXPECT_EQ(second.Levels(), (std::vector<int>{2, -1, -1, -1}));
    EXPECT_TRUE(second.grid->gridTransforms[3].isLocked);
    EXPECT_EQ(ReadText(shared.Path() / "cell.json"), kept);
}

struct BadFileCase {
    // The name becomes the test's suffix, so it must be unique and made only of characters gtest
    // accepts there.
    const char* name;
    const char* text;  // nullptr: no file at all
};

class BadLayoutFile : public ::testing::TestWithParam<BadFileCase> {};

// "Json" says the file was written, but it is gone or unreadable: rather than leave the game
// with no layout, the default one is written again and the game goes on with it.
TEST_P(BadLayoutFile, BringsBackTheDefaultLayoutWithAnErrorLine) {
    const BadFileCase c = GetParam();
    BalloonRig rig;
    PlayerPrefs::SetInt("Json", 1);
    // With nullptr nothing is written, which leaves the flag set and no file behind it.
    if (c.text) WriteText(rig.CellFile(), c.text);
    // The capture has to exist before Start, because the error line is logged while the layout
    // loads.
    LogCapture log;
    rig.Start();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cell.json")) << c.name;
    EXPECT_EQ(rig.Cell(), kDefault);
    EXPECT_TRUE(rig.grid->gridTransforms[3].isLocked);
    EXPECT_TRUE(rig.spawner->isInfilate);
    // Placing a worker afterwards shows that the restored layout can be played on, not just that
    // its text is right.
    rig.Place(1, 0);
    EXPECT_EQ(rig.Levels(), (std::vector<int>{-1, 0, -1, -1}));
}

// The last two cases are well-formed JSON with a wrong type. A level written as the text "2" is
// not converted to a number; it makes the whole file count as unreadable.
INSTANTIATE_TEST_SUITE_P(Cases, BadLayoutFile,
                         ::testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Empty", ""},
                                           BadFileCase{"Truncated", R"({"saveWorkers":[{"isLocked":tr)"},
                                           BadFileCase{"ListIsANumber", R"({"saveWorkers":5})"},
                                           BadFileCase{"LevelIsText",
                                                       R"({"saveWorkers":[{"workerLevel":"2"}]})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutFile, KeysAreMatchedByNameAndMissingOnesReadAsDefaults) {
    SaveClassWorker read;
    std::string error;
    // The first entry names its keys in another order than the game writes them, the second has
    // none, and the third gives only z, so x and y read as 0.
    ASSERT_TRUE(JsonSave::FromText(
        R"({"saveWorkers":[{"workerLevel":3,"isFull":true},{},{"v3Worker":{"z":2.5},"isLocked":true}]})",
        read, error))
        << error;
    // This must be an ASSERT, since the lines below index three entries.
    ASSERT_EQ(read.saveWorkers.size(), 3u);
    EXPECT_EQ(read.saveWorkers[0], (SaveWorker{false, true, 3, {}}));
    EXPECT_EQ(read.saveWorkers[1], SaveWorker{});
    EXPECT_EQ(read.saveWorkers[2], (SaveWorker{true, false, 0, {0, 0, 2.5f}}));
    // read still holds three entries here, so a text without the list has to empty it rather than
    // leave the old ones in place.
    ASSERT_TRUE(JsonSave::FromText("{}", read, error));
    EXPECT_TRUE(read.saveWorkers.empty());
}

TEST(LayoutFile, ALevelTheWorkerDoesNotHaveBecomesTheNearestOne) {
    BalloonRig rig;
    PlayerPrefs::SetInt("Json", 1);
    WriteText(rig.CellFile(),
              R"({"saveWorkers":[{"isFull":true,"workerLevel":7},{"isFull":true,"workerLevel":-3},{},{}]})");
    LogCapture log;
    rig.Start();
    // One line is expected for each bad level. The worker's levels run from 0 to 2, so 7 becomes 2
    // and -3 becomes 0, and both platforms keep their worker.
    EXPECT_EQ(log.Count("does not exist"), 2);
    EXPECT_EQ(rig.Levels(), (std::vector<int>{2, 0, -1, -1}));
}

TEST(LayoutFile, AShortFileKeepsTheDefaultsForTheMissingPlatforms) {
    BalloonRig rig;
    PlayerPrefs::SetInt("Json", 1);
    // One entry stands against four platforms: the bench takes its level-1 worker from the file
    // and the other three fall back to the rig's layout.
    WriteText(rig.CellFile(), R"({"saveWorkers":[{"isFull":true,"workerLevel":1}]})");
    LogCapture log;
    rig.Start();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "entries"));
    EXPECT_EQ(rig.Levels(), (std::vector<int>{1, -1, -1, -1}));
    // A missing isLocked key reads as false, so a lock here shows that platform 3 kept its default
    // and was not filled from a blank entry.
    EXPECT_TRUE(rig.grid->gridTransforms[3].isLocked);
}

}  // namespace
}  // namespace balloon_test
