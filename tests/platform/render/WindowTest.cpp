// The window under SDL's offscreen driver: sizes, SDL events becoming InputEvents (y flipped,
// touches scaled to window pixels, small finger ids), its own handling of window keys and events,
// the same image in a window as in a hidden capture, a portrait playfield between bars in a wide
// window, and headless worlds leaving SDL video alone.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "RenderTestSupport.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh3D.h"
#include "platform/render/Window.h"

using namespace platform;
using namespace platform::render_test;

namespace {

// Returns null after recording a failure that does not stop the test, because gtest's ASSERT
// macros cannot be used in a function that returns a value. Callers therefore check the pointer
// with ASSERT_TRUE before using it. The offscreen driver has to be chosen before the window is
// opened.
std::unique_ptr<Window> OpenOrFail(WindowOptions o = {}) {
    UseOffscreenVideo();
    std::string error;
    auto w = Window::Open(o, &error);
    if (!w) ADD_FAILURE() << "no window under SDL's offscreen driver: " << error;
    return w;
}

// Finds the id through the current GL context, so it is valid only while the window under test has
// its context current. Hand-made events need this id to count as belonging to that window.
uint32_t CurrentWindowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

TEST(Window, OpensWithoutADisplayAndReportsBothSizes) {
    auto w = OpenOrFail();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->videoDriver(), "offscreen");
    EXPECT_EQ(w->size(), Vector2(540, 960));
    EXPECT_EQ(w->drawableSize(), Vector2(540, 960));
    EXPECT_FALSE(w->vsyncActive());  // offscreen surfaces never wait: frames are paced instead
    // An offscreen window does not count as a display, even while one is open.
    EXPECT_FALSE(Window::DisplayAvailable());
}

TEST(Window, TranslatesSdlInputIntoPlatformEvents) {
    auto w = OpenOrFail();
    ASSERT_TRUE(w);
    std::vector<InputEvent> out;
    // Empties the queue of whatever opening the window produced, so that each row below sees only
    // its own event.
    w->PollEvents(out);
    uint32_t id = CurrentWindowId();
    using K = InputEvent::Kind;
    // SDL marks mouse events that it makes up from touches with SDL_TOUCH_MOUSEID in the which
    // field. Leaving it 0 stands for a real mouse.
    auto mouse = [&](uint32_t type, int x, int y, uint8_t button, uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    // SDL gives finger positions as fractions of the window from 0 to 1 with y downwards. In the
    // 540 by 960 window, (0.5, 0.25) becomes x = 270 and y = (1 - 0.25) * 960 = 720.
    auto finger = [&](uint32_t type, SDL_FingerID f, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    auto key = [&](SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text lives in a fixed array inside the event, so it is copied with a bound and always
    // terminated.
    SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof text.text.text);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1;
    wheel.wheel.mouseX = 20;
    wheel.wheel.mouseY = 30;

    struct Row {
        const char* what;
        SDL_Event in;
        bool produces;
        InputEvent want;
    };
    auto ev = [](K kind, Vector2 p, int fingerId, int button, std::string k = "", std::string t = "",
                 float wh = 0) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        e.finger = fingerId;
        e.button = button;
        e.key = std::move(k);
        e.text = std::move(t);
        e.wheel = wh;
        return e;
    };
    // The rows run in order on one window and build on each other. Finger 77 gets id 0 and 99 gets
    // id 1; lifting 77 frees id 0, which finger 55 then takes. Mouse, key, text and wheel rows
    // expect finger -1. Mouse y is flipped against the height of 960, so 200 becomes 760. Moving
    // or removing a finger row changes the ids expected later.
    Row rows[] = {
        {"left press", mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_LEFT), true,
         ev(K::PointerDown, {100, 760}, -1, 0)},
        {"right release", mouse(SDL_MOUSEBUTTONUP, 10, 950, SDL_BUTTON_RIGHT), true,
         ev(K::PointerUp, {10, 10}, -1, 1)},
        {"move", motion(300, 0), true, ev(K::PointerMove, {300, 960}, -1, 0)},
        {"mouse made from a touch",
         mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
         false,
         {}},
        {"first finger", finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), true, ev(K::PointerDown, {270, 720}, 0, 0)},
        {"second finger", finger(SDL_FINGERDOWN, 99, 0, 1), true, ev(K::PointerDown, {0, 0}, 1, 0)},
        {"first finger moves", finger(SDL_FINGERMOTION, 77, 0.25f, 0.5f), true,
         ev(K::PointerMove, {135, 480}, 0, 0)},
        {"first finger lifts", finger(SDL_FINGERUP, 77, 0.25f, 0.5f), true,
         ev(K::PointerUp, {135, 480}, 0, 0)},
        {"a new finger reuses id 0", finger(SDL_FINGERDOWN, 55, 1, 0), true,
         ev(K::PointerDown, {540, 960}, 0, 0)},
        {"key", key(SDLK_a), true, ev(K::KeyDown, {}, -1, 0, "A")},
        {"key repeat", key(SDLK_a, true), false, {}},
        {"space", key(SDLK_SPACE), true, ev(K::KeyDown, {}, -1, 0, "Space")},
        {"text", text, true, ev(K::Text, {}, -1, 0, "", "\xC3\xA9")},
        {"wheel", wheel, true, ev(K::Wheel, {20, 930}, -1, 0, "", "", 1)},
    };
    for (Row& r : rows) {
        out.clear();
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error, hence the exact comparison.
        ASSERT_EQ(SDL_PushEvent(&r.in), 1) << SDL_GetError();
        EXPECT_TRUE(w->PollEvents(out)) << r.what;
        // Fatal on purpose: out[0] is read below and must exist. An ignored event still has to
        // leave the list empty.
        ASSERT_EQ(out.size(), r.produces ? 1u : 0u) << r.what;
        if (!r.produces) continue;
        const InputEvent& got = out[0];
        EXPECT_EQ(got.kind, r.want.kind) << r.what;
        EXPECT_EQ(got.position, r.want.position) << r.what;
        EXPECT_EQ(got.finger, r.want.finger) << r.what;
        EXPECT_EQ(got.button, r.want.button) << r.what;
        EXPECT_EQ(got.key, r.want.key) << r.what;
        EXPECT_EQ(got.text, r.want.text) << r.what;
        EXPECT_EQ(got.wheel, r.want.wheel) << r.what;
    }
}

TEST(Window, HandlesWindowKeysAndEventsItself) {
    auto w = OpenOrFail();
    ASSERT_TRUE(w);
    std::vector<InputEvent> out;
    // Events left over from opening are handled before the subscriptions, so that they cannot add
    // entries to the log.
    w->PollEvents(out);
    uint32_t id = CurrentWindowId();
    std::vector<std::string> log;
    w->OnScreenshotRequested.Subscribe(&log, 0, [&] { log.push_back("screenshot"); });
    w->OnVisibilityChanged.Subscribe(&log, 0,
                                     [&](bool hidden) { log.push_back(hidden ? "hidden" : "shown"); });
    w->OnFocusChanged.Subscribe(&log, 0, [&](bool focused) { log.push_back(focused ? "focus" : "blur"); });
    // The target id is a parameter so that a focus loss can also be addressed to a different
    // window, which must leave this one focused.
    auto windowEvent = [&](uint8_t what, uint32_t target) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = target;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    auto press = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED, id);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED, id);  // already hidden: no second report
    windowEvent(SDL_WINDOWEVENT_RESTORED, id);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id + 1000);  // another window's
    press(SDLK_F12);
    // One call works through the whole queue in order, so the log shows the sequence of the
    // events. It returns true because none of them asks to quit.
    EXPECT_TRUE(w->PollEvents(out));
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "hidden", "shown", "focus", "screenshot"}));
    EXPECT_TRUE(w->focused());
    EXPECT_FALSE(w->quitRequested());

    press(SDLK_ESCAPE);
    // Escape makes the poll return false and sets the quit request, which the window keeps until
    // it is cancelled.
    EXPECT_FALSE(w->PollEvents(out));
    EXPECT_TRUE(w->quitRequested());
    // Without this reset, the request from Escape would still be standing and the check on the
    // close event would prove nothing.
    w->CancelQuit();
    windowEvent(SDL_WINDOWEVENT_CLOSE, id);
    EXPECT_FALSE(w->PollEvents(out));
    EXPECT_TRUE(w->quitRequested());
}

TEST(Window, ReportsResizes) {
    auto w = OpenOrFail();
    ASSERT_TRUE(w);
    std::vector<Vector2> sizes;
    // Subscribed before SetSize, so a report made during that call is caught as well as one made
    // while polling.
    w->OnResized.Subscribe(&sizes, 0, [&](Vector2 s) { sizes.push_back(s); });
    w->SetSize(300, 500);
    std::vector<InputEvent> out;
    w->PollEvents(out);  // SDL's own size events must not report the same size twice
    EXPECT_EQ(sizes, std::vector<Vector2>{Vector2(300, 500)});
    EXPECT_EQ(w->size(), Vector2(300, 500));
    EXPECT_EQ(w->drawableSize(), Vector2(300, 500));
}

// The playfield keeps the full height, and its width is limited to height times the widest aspect.
// For 900 by 600 that is 337.5, rounded to 338, with a left bar of (900 - 338) / 2 = 281. For 601
// by 960 it is 540, and the 61 spare pixels split into 30 on the left and 31 on the right. A limit
// of 0 turns the bars off, and an empty window gives an empty viewport.
TEST(Viewport, APortraitPlayfieldIsCentredBetweenBarsOnlyInAWiderWindow) {
    struct Row {
        Vector2 window;
        float widest;
        Viewport want;
    } rows[] = {
        {{540, 960}, 9.f / 16, {0, 0, 540, 960}},       // exactly portrait: no bars
        {{540, 1200}, 9.f / 16, {0, 0, 540, 1200}},     // narrower: it fills the window
        {{900, 600}, 9.f / 16, {281, 0, 338, 600}},     // landscape: bars on both sides
        {{1280, 1024}, 9.f / 16, {352, 0, 576, 1024}},  // a full screen
        {{601, 960}, 9.f / 16, {30, 0, 540, 960}},      // one pixel too wide: the odd one goes right
        {{900, 600}, 0, {0, 0, 900, 600}},              // no limit
        {{0, 0}, 9.f / 16, {0, 0, 0, 0}},               // minimised
    };
    for (const Row& r : rows)
        EXPECT_EQ(Viewport::Fit(r.window, r.widest), r.want) << r.window.x << "x" << r.window.y;
}

TEST(Window, PacesFramesWithoutVsync) {
    auto w = OpenOrFail({.hidden = true});
    ASSERT_TRUE(w);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) w->PaceFrame(50);  // the first frame sets the schedule
    // Six calls leave five intervals of 20 ms at 50 frames per second, so 100 ms in all; the bound
    // of 99 allows for rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(99));
}

// Shared by windowed and headless worlds, so that their images can be compared. It mixes a lit
// mesh, 3D text and a 2D overlay to cover the different drawing paths. The overlay ignores the
// screen size it is given and draws a fixed rect.
void BuildScene(World& world) {
    SceneObject* cam = world.CreateObject("Camera");
    cam->transform().SetPosition({0, 1, -6});
    cam->AddComponent<Camera>();
    world.CreateObject("Sun")->AddComponent<DirectionalLight>();
    SceneObject* ball = world.CreateObject("Ball");
    ball->AddComponent<MeshRenderer>(Mesh::Sphere(), Material::Lit(Color(1, 0.5f, 0.1f)));
    SceneObject* label = world.CreateObject("Label");
    label->transform().SetPosition({0, 2, 0});
    label->AddComponent<TextMesh3D>()->text = "Same";
    world.System<RenderSystem>().AddOverlayPainter([](UiDrawList& l, Vector2) {
        UiImageCommand i;
        i.rect = {20, 20, 100, 60};
        i.shape = ImageShape::RoundedRectangle;
        i.cornerRadius = 16;
        i.color = Color(0.2f, 0.6f, 1);
        l.Image(i);
    });
}

TEST(Window, AWindowShowsTheSameImageAsAHeadlessCapture) {
    auto w = OpenOrFail({.width = 320, .height = 480, .resizable = false});
    ASSERT_TRUE(w);
    Image shown, captured;
    {
        // The two worlds live one after the other in their own scopes, because the screen size and
        // the main camera are reached through static members of Camera.
        World world(WorldOptions{.headless = false});
        BuildScene(world);
        RenderSystem& rs = world.System<RenderSystem>();
        // Attaching the window also sets the renderer's screen size, as the next check shows.
        rs.SetWindow(w.get());
        EXPECT_EQ(rs.screenSize(), Vector2(320, 480));
        world.Step(2);
        EXPECT_EQ(rs.stats().framesRendered, 2);
        ASSERT_TRUE(rs.CaptureImage(shown));
        rs.SetWindow(nullptr);
    }
    {
        World world;
        // No window supplies a size here, so it is set by hand to match the first world; otherwise
        // the two images would differ in size.
        Camera::SetScreenSize({320, 480});
        BuildScene(world);
        // The same number of steps as in the windowed world, so both scenes have reached the same
        // moment when captured.
        world.Step(2);
        ASSERT_TRUE(world.System<RenderSystem>().CaptureImage(captured));
    }
    ASSERT_EQ(shown.width(), 320);
    ASSERT_EQ(captured.width(), 320);
    ASSERT_EQ(shown.height(), captured.height());
    // Compares every pixel exactly, without tolerance, so any difference between the two paths
    // fails the test.
    EXPECT_TRUE(shown.pixels() == captured.pixels());
}

TEST(Window, AWideWindowDrawsAndTakesInputInItsCentredPlayfield) {
    auto w = OpenOrFail({.width = 900, .height = 600, .widestAspect = 9.f / 16});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->playfield(), (Viewport{281, 0, 338, 600}));
    std::vector<InputEvent> out;
    w->PollEvents(out);
    // Anything collected from opening the window is dropped, so that the size check below counts
    // only the click.
    out.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = CurrentWindowId();
    e.button.button = SDL_BUTTON_LEFT;
    // Window x 291 lies 10 pixels past the left bar of 281, and y 590 is 10 above the bottom edge
    // of 600, which gives (10, 10) in the playfield.
    e.button.x = 281 + 10;
    e.button.y = 590;
    SDL_PushEvent(&e);
    w->PollEvents(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position, Vector2(10, 10));  // from the playfield's bottom left

    World world(WorldOptions{.headless = false});
    BuildScene(world);
    RenderSystem& rs = world.System<RenderSystem>();
    rs.SetWindow(w.get());
    // The world sees the playfield's size, not the window's 900 by 600, and captured images leave
    // out the bars.
    EXPECT_EQ(rs.screenSize(), Vector2(338, 600));
    world.Step(1);
    Image shown;
    ASSERT_TRUE(rs.CaptureImage(shown));
    EXPECT_EQ(shown.width(), 338);
    EXPECT_EQ(shown.height(), 600);
    // Resized to portrait, the bars go.
    w->SetSize(540, 960);
    // The new size is in force straight after SetSize, with no poll or step between. 540 by 960 is
    // exactly 9:16, so the playfield fills the window.
    EXPECT_EQ(rs.screenSize(), Vector2(540, 960));
    rs.SetWindow(nullptr);
}

TEST(Window, ClosingBeforeItsWorldDetachesFromTheRenderer) {
    auto w = OpenOrFail({.width = 200, .height = 200});
    ASSERT_TRUE(w);
    World world(WorldOptions{.headless = false});
    BuildScene(world);
    RenderSystem& rs = world.System<RenderSystem>();
    rs.SetWindow(w.get());
    world.Step(1);
    EXPECT_EQ(rs.stats().framesRendered, 1);
    // The renderer was given a plain pointer and the world outlives the window here, so destroying
    // the window has to clear that pointer, or the next step would use freed memory.
    w.reset();
    EXPECT_EQ(rs.window(), nullptr);
    world.Step(1);  // nothing to draw into: a warning, no crash
    Image img;
    EXPECT_TRUE(rs.CaptureImage(img));  // captures fall back to a hidden context
    // 540 is not the closed window's width of 200: the capture no longer takes its size from that
    // window.
    EXPECT_EQ(img.width(), 540);
}

TEST(RenderSystem, HeadlessWorldsNeverStartSdlVideo) {
    // SDL's video state belongs to the whole process, so this test depends on earlier ones in the
    // same run having closed their windows and worlds.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "an earlier test left SDL video running";
    {
        World world;
        BuildScene(world);
        auto* burst = world.CreateObject("Confetti")->AddComponent<ParticleBurst>();
        burst->Play();
        world.Step(10);
        // Particles are simulated and the camera projects points although no video has been
        // started.
        EXPECT_GT(burst->aliveCount(), 0);
        // A positive z means the point lies in front of the camera, which stands at z = -6 while
        // the point is at the origin.
        EXPECT_GT(Camera::main()->WorldToScreenPoint({0, 0, 0}).z, 0);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        // Chosen before the capture, which is the first thing here to start SDL video and would
        // otherwise use the default driver.
        UseOffscreenVideo();
        Image img;
        ASSERT_TRUE(world.System<RenderSystem>().CaptureImage(img));
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // a capture makes its own hidden context...
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // ...which ends with the world
}

}  // namespace
