// The input system's frame state: primary pointer phases and delta, touches, keys, text, and the
// static facade over the current world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace platform;

namespace {

// Feeds raw events into the input system and checks what a game would read in the frame that
// follows. Pointer and Key build and feed the events, world.Step runs the frame, and the button
// flags are folded into short strings so that one comparison covers them together. Down and up
// marks last one frame while held states carry over, so the number of steps between events is part
// of what each test expects. The last test reads through the static Input, which follows the
// current world and not a fixed one.
struct InputTest : ::testing::Test {
    World world;
    InputSystem& input = world.System<InputSystem>();

    // A finger of -1 stands for the mouse, so calls without a finger are mouse events with the
    // main button.
    void Pointer(InputEvent::Kind kind, Vector2 p, int finger = -1, int button = 0) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        e.finger = finger;
        e.button = button;
        input.Feed(e);
    }
    void Key(InputEvent::Kind kind, const std::string& key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        input.Feed(e);
    }
    // Lists the flags in a fixed order without the trailing space, and gives "-" when none is set.
    std::string Buttons(int b = 0) const {
        std::string s;
        if (input.GetMouseButtonDown(b)) s += "down ";
        if (input.GetMouseButton(b)) s += "held ";
        if (input.GetMouseButtonUp(b)) s += "up ";
        return s.empty() ? "-" : s.substr(0, s.size() - 1);
    }
};

using K = InputEvent::Kind;

TEST_F(InputTest, PrimaryPointerPhasesPerFrame) {
    struct Frame {
        std::vector<K> events;
        const char* expected;
    };
    const std::vector<Frame> frames = {
        {{}, "-"},
        {{K::PointerDown}, "down held"},
        {{}, "held"},
        {{K::PointerUp}, "up"},
        {{}, "-"},
        {{K::PointerDown, K::PointerUp}, "down up"},  // a quick tap inside one frame
        {{}, "-"},
        {{K::PointerDown, K::PointerUp, K::PointerDown}, "down held up"},
        {{K::PointerDown}, "held"},  // already held: no second down
    };
    int n = 0;
    // A row's events are fed before a single step and so share one frame. The state carries over
    // from row to row, so the rows depend on their order.
    for (const Frame& f : frames) {
        for (K k : f.events) Pointer(k, {10, 10});
        world.Step(1);
        EXPECT_EQ(Buttons(), f.expected) << "frame " << n++;
    }
}

TEST_F(InputTest, PositionAndDeltaAndOtherMouseButtons) {
    Pointer(K::PointerMove, {100, 200});
    world.Step(1);
    Pointer(K::PointerMove, {110, 190});
    Pointer(K::PointerMove, {130, 180});
    world.Step(1);
    EXPECT_EQ(input.mousePosition(), (Vector2{130, 180}));
    // The delta spans the whole frame, from (100, 200) to (130, 180), and not just the last of the
    // two moves, which would give (20, -10).
    EXPECT_EQ(input.mouseDelta(), (Vector2{30, -20}));
    world.Step(1);
    EXPECT_EQ(input.mouseDelta(), (Vector2{0, 0}));
    Pointer(K::PointerDown, {130, 180}, -1, 1);
    world.Step(1);
    EXPECT_EQ(Buttons(1), "down held");
    // Button 1 is tracked apart from button 0, which must not react to it.
    EXPECT_EQ(Buttons(0), "-");
    EXPECT_FALSE(input.touchSupported());
}

TEST_F(InputTest, TouchPhasesAndThePrimaryFinger) {
    auto phases = [&] {
        std::string s;
        for (int i = 0; i < input.touchCount(); ++i) {
            Touch t = input.GetTouch(i);
            // Indexed by the phase's number, so the names must stay in the order of the TouchPhase
            // values.
            const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            s += std::to_string(t.fingerId) + ":" + names[int(t.phase)] + " ";
        }
        return s;
    };
    Pointer(K::PointerDown, {100, 100}, 3);
    world.Step(1);
    EXPECT_TRUE(input.touchSupported());
    EXPECT_EQ(phases(), "3:Began ");
    EXPECT_EQ(input.primaryPointerId(), 3);
    // The first finger down also acts as the main mouse button.
    EXPECT_EQ(Buttons(), "down held");

    Pointer(K::PointerDown, {300, 300}, 4);  // a second finger does not take the pointer
    world.Step(1);
    EXPECT_EQ(phases(), "3:Stationary 4:Began ");
    Pointer(K::PointerMove, {120, 90}, 3);
    Pointer(K::PointerMove, {310, 300}, 4);
    world.Step(1);
    EXPECT_EQ(phases(), "3:Moved 4:Moved ");
    // From (100, 100) to (120, 90), measured for this finger alone.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{20, -10}));
    EXPECT_EQ(input.mousePosition(), (Vector2{120, 90}));  // the primary finger only

    Pointer(K::PointerUp, {120, 90}, 3);
    world.Step(1);
    // An ended touch is still listed in the frame of its end and is gone in the next.
    EXPECT_EQ(phases(), "3:Ended 4:Stationary ");
    EXPECT_EQ(Buttons(), "up");
    world.Step(1);
    EXPECT_EQ(phases(), "4:Stationary ");
    EXPECT_EQ(Buttons(), "-");  // finger 4 was down before the pointer freed up

    // A tap inside one frame shows Began, then Ended.
    Pointer(K::PointerDown, {50, 50}, 7);
    Pointer(K::PointerUp, {50, 50}, 7);
    world.Step(1);
    // The touch list holds the end back for one frame, because a touch has one phase at a time.
    // The button flags can show both, so they report down and up at once. Finger 7 takes the
    // pointer although finger 4 is still down, as the primary finger 3 has left.
    EXPECT_EQ(phases(), "4:Stationary 7:Began ");
    EXPECT_EQ(Buttons(), "down up");
    world.Step(1);
    EXPECT_EQ(phases(), "4:Stationary 7:Ended ");
    world.Step(1);
    EXPECT_EQ(phases(), "4:Stationary ");
}

TEST_F(InputTest, TheMouseCanShowAsATouch) {
    input.SetMouseSimulatesTouch(true);
    Pointer(K::PointerDown, {10, 20});
    world.Step(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The simulated touch has an id of its own, while the pointer id below remains that of the
    // mouse.
    EXPECT_EQ(input.GetTouch(0).fingerId, InputSystem::kMouseTouchId);
    EXPECT_EQ(input.primaryPointerId(), -1);  // still the mouse
    Pointer(K::PointerMove, {15, 20});
    world.Step(1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    Pointer(K::PointerUp, {15, 20});
    world.Step(1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    world.Step(1);
    EXPECT_EQ(input.touchCount(), 0);
    // Simulated touches do not make the device count as a touch device.
    EXPECT_FALSE(input.touchSupported());
    Pointer(K::PointerMove, {30, 30});  // hovering makes no touch
    world.Step(1);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, KeysAndTextLastOneFrame) {
    Key(K::KeyDown, "Space");
    Key(K::KeyDown, "A");
    InputEvent text;
    text.kind = K::Text;
    text.text = "a";
    input.Feed(text);
    // These two bytes are one UTF-8 character. Texts fed in the same frame are joined in the order
    // they came.
    text.text = "\xC3\xA9";
    input.Feed(text);
    world.Step(1);
    EXPECT_TRUE(input.GetKeyDown("space"));  // names compare without regard to case
    EXPECT_TRUE(input.GetKey("A"));
    EXPECT_EQ(input.inputString(), "a\xC3\xA9");
    Key(K::KeyDown, "A");  // a repeat
    world.Step(1);
    // A second down without an up between them keeps the key held but gives no new down mark.
    EXPECT_FALSE(input.GetKeyDown("A"));
    EXPECT_TRUE(input.GetKey("A"));
    EXPECT_EQ(input.inputString(), "");
    Key(K::KeyUp, "A");
    world.Step(1);
    EXPECT_TRUE(input.GetKeyUp("A"));
    EXPECT_FALSE(input.GetKey("A"));
    // Space was never released, so it is still held after the release of A.
    EXPECT_TRUE(input.GetKey("Space"));
    world.Step(1);
    EXPECT_FALSE(input.GetKeyUp("A"));
}

TEST_F(InputTest, TheFacadeReadsTheCurrentWorld) {
    // The size a world starts with, before anything sets it.
    EXPECT_EQ(Input::screenSize(), (Vector2{540, 960}));
    input.SetScreenSize({1080, 1920});
    Pointer(K::PointerDown, {5, 6});
    Key(K::KeyDown, "Escape");
    world.Step(1);
    EXPECT_EQ(Input::screenSize(), (Vector2{1080, 1920}));
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), (Vector2{5, 6}));
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    {
        World other;  // the newest world is current, and it has no input yet
        EXPECT_FALSE(Input::GetMouseButton());
        EXPECT_EQ(Input::screenSize(), (Vector2{540, 960}));
    }
    world.Step(1);
    // With the inner world gone the outer one is current again, and its button is still held
    // because no release was fed.
    EXPECT_TRUE(Input::GetMouseButton());
}

}  // namespace
