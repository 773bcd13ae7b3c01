// Scripted input: actions land on exact frames on real time, drags move each frame, the text
// format and its errors, and presses of named widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;

namespace {

// Records the primary pointer each frame tick.
struct PointerLog : Behaviour {
    // What one frame showed of the primary pointer. Frames without events are recorded as well.
    struct Entry {
        int64_t frame;
        bool down, held, up;
        Vector2 position;
    };
    std::vector<Entry> entries;
    std::vector<std::string> keys;
    // Must be set before the first step, since OnFrame uses it without a check; the fixture's
    // constructor does so.
    InputSystem* input = nullptr;
    void OnFrame() override {
        const InputSystem& in = *input;
        entries.push_back({world().time().frameCount, in.GetMouseButtonDown(), in.GetMouseButton(),
                           in.GetMouseButtonUp(), in.mousePosition()});
        if (in.GetKeyDown("Return"))
            keys.push_back("Return down @" + std::to_string(world().time().frameCount));
        if (in.GetKeyUp("Return")) keys.push_back("Return up @" + std::to_string(world().time().frameCount));
        if (!in.inputString().empty())
            keys.push_back("text " + in.inputString() + " @" + std::to_string(world().time().frameCount));
    }
    // Takes a pointer to one of the three flags, so one function serves down, held and up. The
    // frame numbers come out in ascending order.
    std::vector<int64_t> Frames(bool Entry::*flag) const {
        std::vector<int64_t> out;
        for (const Entry& e : entries)
            if (e.*flag) out.push_back(e.frame);
        return out;
    }
};

// The recorder ticks in the same world as the script, so its entries show what a behaviour sees in
// each frame.
struct ScriptTest : ::testing::Test {
    World world;  // fixed 1/60 s frames
    InputSystem& input = world.System<InputSystem>();
    PointerLog* log = world.CreateObject("log")->AddComponent<PointerLog>();
    ScriptTest() { log->input = &input; }
};

TEST_F(ScriptTest, PointerPhasesLandOnExactFramesAndIgnoreTheTimeScale) {
    ScriptedInput s;
    // At 60 frames a second, 0.5 s is frame 30, 1.0 s is frame 60 and 1.5 s is frame 90. A tap is
    // released one frame after its press, here on frame 91.
    s.Down(0.5, {10, 10}).Up(1.0, {10, 10}).Tap(1.5, {20, 20});
    input.Play(s);
    world.SetTimeScale(0);  // a paused game does not stall the script
    world.Step(100);
    EXPECT_EQ(log->Frames(&PointerLog::Entry::down), (std::vector<int64_t>{30, 90}));
    EXPECT_EQ(log->Frames(&PointerLog::Entry::up), (std::vector<int64_t>{60, 91}));
    // The frame of a release does not count as held, so the first press gives 30 frames and the
    // tap just one.
    std::vector<int64_t> held = log->Frames(&PointerLog::Entry::held);
    ASSERT_EQ(held.size(), 31u);  // frames 30..59 and 90
    EXPECT_EQ(held.front(), 30);
    EXPECT_EQ(held[29], 59);
    EXPECT_EQ(held.back(), 90);
    EXPECT_TRUE(input.script()->finished());
    EXPECT_FALSE(input.script()->failed());
}

TEST_F(ScriptTest, ADragMovesEveryFrameAndReleasesAtItsEnd) {
    ScriptedInput s;
    s.Drag(0, {0, 0}, {60, 30}, 0.1f);  // six frames
    input.Play(s);
    world.Step(10);
    std::vector<Vector2> path;
    // The release frame is no longer held, so it has to be let in by its own flag.
    for (const auto& e : log->entries)
        if (e.held || e.up) path.push_back(e.position);
    ASSERT_EQ(path.size(), 8u);  // the press, six moves, the release
    for (int i = 0; i <= 6; ++i) {
        // Six frames for 60 by 30 pixels make 10 and 5 a frame, with the press at index 0.
        EXPECT_NEAR(path[size_t(i)].x, 10 * i, 1e-3) << i;
        EXPECT_NEAR(path[size_t(i)].y, 5 * i, 1e-3) << i;
    }
    EXPECT_EQ(path[7], (Vector2{60, 30}));
    // An action due at 0 runs in the first frame, which is number 1. The moves take frames 2 to 7,
    // and the release follows in a frame of its own.
    EXPECT_EQ(log->Frames(&PointerLog::Entry::up), (std::vector<int64_t>{8}));
}

TEST_F(ScriptTest, ActionsDueTogetherRunOneAfterAnother) {
    ScriptedInput s;
    // All are due at 0, yet each waits for the one before it: the taps take frames 1 to 4, the
    // text 5, the key 6 and 7, and the hold starts on 8.
    s.Tap(0, {1, 1}).Tap(0, {2, 2}).Type(0, "42").Key(0, "Return").Hold(0, {3, 3}, 0.05f).Wait(1);
    input.Play(s);
    world.Step(5);
    EXPECT_EQ(log->Frames(&PointerLog::Entry::down), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(log->Frames(&PointerLog::Entry::up), (std::vector<int64_t>{2, 4}));
    world.Step(10);
    EXPECT_EQ(log->keys, (std::vector<std::string>{"text 42 @5", "Return down @6", "Return up @7"}));
    EXPECT_EQ(log->Frames(&PointerLog::Entry::down).back(), 8);
    EXPECT_EQ(log->Frames(&PointerLog::Entry::up).back(), 11);  // 3 frames = 0.05 s after the press
    EXPECT_FALSE(input.script()->finished());                   // the wait runs to one second
    // Brings the total to 5 + 10 + 45 = 60 frames, which is the one second the wait asks for.
    world.Step(45);
    EXPECT_TRUE(input.script()->finished());
}

TEST_F(ScriptTest, ParsesTheLineFormatInReferencePixels) {
    std::string error;
    auto s = ScriptedInput::Parse(
        "# a level's first taps\n"
        "\n"
        "0 tap 540 960      # the centre\n"
        "0.2 drag 0 0 1080 1920 0.5\n"
        "  1 key Keypad Enter\n"
        "1 type hello#1 # world\n"
        "1.5 press Play Button\n"
        "2 hold 108 192 1.5\r\n"
        "2 wait\n",
        "intro.txt", &error);
    // Stops the test here if parsing failed, as the result is dereferenced below.
    ASSERT_TRUE(s) << error;
    const auto& a = s->actions();
    // Nine lines give seven actions, because the comment line and the blank line add none.
    ASSERT_EQ(a.size(), 7u);
    using Kind = ScriptedInput::Kind;
    EXPECT_EQ(a[0].kind, Kind::Tap);
    // Skipped lines still count, so the number matches what an editor shows.
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[1].kind, Kind::Drag);
    EXPECT_FLOAT_EQ(a[1].duration, 0.5f);
    // A name may contain spaces; the rest of the line is taken as one name.
    EXPECT_EQ(a[2].text, "Keypad Enter");
    // A '#' that starts a word begins a comment, as after any other action; inside a word it is text.
    EXPECT_EQ(a[3].text, "hello#1");
    EXPECT_EQ(a[4].text, "Play Button");
    EXPECT_EQ(a[5].kind, Kind::Hold);
    // This line ended with a carriage return, which must not spoil the last number.
    EXPECT_FLOAT_EQ(a[5].duration, 1.5f);
    EXPECT_EQ(a[6].kind, Kind::Wait);

    // Reference pixels are 1080x1920 from the top-left; the screen is 540x960 from the bottom-left.
    EXPECT_EQ(ScriptedInput::ReferenceToScreen({108, 192}, {540, 960}), (Vector2{54, 864}));
    input.Play(*s);
    world.Step(1);
    // Reference (540, 960) is halved to (270, 480); measured from the bottom, 960 - 480 is 480
    // again.
    EXPECT_EQ(input.mousePosition(), (Vector2{270, 480}));
    world.Step(11);  // the drag begins at 0.2 s: frame 12
    EXPECT_EQ(log->Frames(&PointerLog::Entry::down).back(), 12);
    // The drag starts at the reference's top-left corner, which is the full screen height when y
    // counts from the bottom.
    EXPECT_EQ(input.mousePosition(), (Vector2{0, 960}));
}

TEST(ScriptedInputParse, UnreadableLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text holds one mistake, and the message is compared word for word with the file name
    // and line number in front. The nan case matters because a NaN is neither below zero nor
    // earlier than another time, so range checks alone would let it pass.
    const Case cases[] = {
        {"tap 1 2", "s.txt:1: expected a time in seconds, got \"tap\""},
        {"0 tap 1 2\n-1 tap 1 2", "s.txt:2: time must not be negative"},
        {"1 tap 1 2\n\n# note\n0.5 tap 1 2", "s.txt:4: time 0.5 is earlier than the line before"},
        {"0 jump 1 2", "s.txt:1: unknown action \"jump\""},
        {"0 tap 1", "s.txt:1: expected tap X Y"},
        {"0 tap 1 y", "s.txt:1: bad number \"y\" (expected tap X Y)"},
        {"0 tap 1 2 3", "s.txt:1: unexpected \"3\" after tap X Y"},
        {"0 drag 1 2 3 4", "s.txt:1: expected drag X1 Y1 X2 Y2 DURATION"},
        {"0 hold 1 2 -1", "s.txt:1: duration must not be negative"},
        {"0 press   ", "s.txt:1: expected press WIDGETNAME"},
        {"0 key", "s.txt:1: expected key NAME"},
        {"0 type", "s.txt:1: expected type TEXT"},
        {"0 wait 3", "s.txt:1: unexpected \"3\" after wait"},
        {"0", "s.txt:1: missing action after the time"},
        {"nan tap 1 2", "s.txt:1: expected a time in seconds, got \"nan\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "s.txt", &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(ScriptTest, PressResolvesWidgetNamesAndAnUnknownNameFails) {
    std::vector<std::string> asked;
    // Knows a single widget and records each name it is asked for, which shows that names arrive
    // whole, spaces included.
    input.SetWidgetResolver(this, [&](std::string_view name) -> std::optional<Vector2> {
        asked.emplace_back(name);
        if (name == "Play") return Vector2{100, 200};
        return std::nullopt;
    });
    std::string error;
    auto s = ScriptedInput::Parse("0 press Play\n0 press Shop Button\n0.1 tap 540 960\n", "menu.txt", &error);
    ASSERT_TRUE(s) << error;
    // Has to exist before the script runs, so that the error logged during a step is captured.
    LogCapture logs;
    input.Play(*s);
    world.Step(1);
    EXPECT_EQ(input.mousePosition(), (Vector2{100, 200}));
    world.Step(9);
    EXPECT_EQ(asked, (std::vector<std::string>{"Play", "Shop Button"}));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "menu.txt:2: press: no active widget named \"Shop Button\""));
    EXPECT_TRUE(input.script()->failed());
    EXPECT_TRUE(input.script()->finished());  // the rest of the script still ran
    // The press of Play goes down on frame 1 and the tap at 0.1 s on frame 6. The unknown widget
    // adds no press between them.
    EXPECT_EQ(log->Frames(&PointerLog::Entry::down), (std::vector<int64_t>{1, 6}));

    // The resolver was set with the fixture as its owner, so another address must not remove it.
    input.ClearWidgetResolver(&asked);  // not the owner: stays
    EXPECT_TRUE(input.hasWidgetResolver());
    input.ClearWidgetResolver(this);
    EXPECT_FALSE(input.hasWidgetResolver());
}

}  // namespace
