// SDL2 window and GL context; SDL events become InputEvents (pointer y flipped to grow upwards).
#include "platform/render/Window.h"

#include "platform/render/Image.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/core/Log.h"
#include "platform/render/GlxDrawable.h"

namespace platform {

// Keeps the SDL handles and all window state out of the header. The getters answer from these
// cached values, so they describe the last poll or change made here instead of asking SDL again.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // PollEvents compares window events with this id, so events of another SDL window in the same
    // queue are dropped.
    uint32_t id = 0;
    std::string driver;
    bool quit = false, fullscreen = false, focused = true, hidden = false, vsync = false;
    // The size listeners last know of: set at Open, then updated just before each OnResized.
    // Comparing against it lets several SDL events for one resize raise OnResized once.
    Vector2 lastSize;
    Vector2 size, drawable;  // as of the last Refresh
    float widestAspect = 0;

    // Reads the window's sizes now; once a frame and after every change made here.
    void Refresh();
    std::vector<std::pair<SDL_FingerID, int>> fingers;  // SDL finger -> small id
    // The deadline PaceFrame sleeps to. The default value, the clock's epoch, marks that no frame
    // has been paced yet.
    std::chrono::steady_clock::time_point nextFrame{};

    // Maps SDL's arbitrary finger number to a small one that stays the same while the finger is
    // down. An unknown finger gets a new id when add is true, otherwise -1.
    int FingerId(SDL_FingerID f, bool add) {
        for (auto& [sdl, mine] : fingers)
            if (sdl == f) return mine;
        if (!add) return -1;
        // Takes the lowest id not in use: with 0 and 2 held, 0 is taken, 1 is free, and the new
        // finger becomes 1.
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](auto& p) { return p.second == id; })) ++id;
        fingers.emplace_back(f, id);
        return id;
    }
    // Frees the small id for a later touch. A finger that is not in the table changes nothing.
    void ReleaseFinger(SDL_FingerID f) {
        std::erase_if(fingers, [&](auto& p) { return p.first == f; });
    }
};

namespace {

// Keeps the GL driver libraries SDL loaded in memory after the last window closes: loading Mesa's
// driver again costs a tenth of a second per capture, and its one-time allocations would read as
// leaks to the sanitizer once its globals were unmapped.
void PinGraphicsLibraries() {
#ifdef __linux__
    // Once per process is enough, because a pinned library stays mapped whatever windows come and
    // go.
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // A null name must not reach string_view, whose constructor would read through it.
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            bool graphics = name.find("/dri/") != name.npos || name.find("libEGL") != name.npos ||
                            name.find("libGL") != name.npos || name.find("libgallium") != name.npos ||
                            name.find("libLLVM") != name.npos || name.find("libglapi") != name.npos;
            // NOLOAD takes hold only of a library already in memory, and NODELETE keeps it mapped
            // even when its reference count drops to zero. The returned handle is therefore not
            // needed.
            if (graphics) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on; any other value would end the walk at this
            // library.
            return 0;
        },
        nullptr);
#endif
}

// Opening a window does not depend on its icon: an unreadable file leaves a warning and the window
// goes on without one.
void SetIcon(SDL_Window* window, const std::filesystem::path& file) {
    std::optional<Image> icon = Image::LoadPng(file);
    if (!icon) {
        Log::Warning("Window: no icon at " + file.string());
        return;
    }
    // The surface borrows the image's pixels without copying them, so icon must outlive it. A row
    // is width * 4 bytes, one byte for each of the four channels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon->pixels().data(), icon->width(), icon->height(), 32, icon->width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    // SDL_SetWindowIcon makes its own copy, so the surface can go at once.
    SDL_FreeSurface(surface);
}

}  // namespace

Window::Window() : impl_(std::make_unique<Impl>()) {}

// Takes things down in reverse order of creation. It also runs for a window that Open gave up
// halfway, hence the null checks. The last call balances the SDL_InitSubSystem in Open, which SDL
// counts, so other users of SDL video keep it running.
Window::~Window() {
    // Another context may be current by now. Listeners of OnClosing that delete GL objects need
    // this one, or their deletions would go to the wrong context.
    if (impl_->gl) SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    OnClosing.Raise();
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Decides from environment variables alone. An explicit offscreen or dummy driver outranks DISPLAY
// and WAYLAND_DISPLAY, since SDL would then not use the display they name.
bool Window::DisplayAvailable() {
    // A variable that exists but is empty counts as not set.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (const char* d = std::getenv("SDL_VIDEODRIVER")) {
        std::string_view v(d);
        if (v == "offscreen" || v == "dummy") return false;
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    // Every failure leaves through here: it logs the reason, hands it to the caller if asked for,
    // and yields the null result.
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        Log::Error("Window: " + why);
        if (error) *error = why;
        return nullptr;
    };
    // A render-only context needs no display: SDL's offscreen driver gives one through EGL.
    if (options.hidden && !SDL_WasInit(SDL_INIT_VIDEO) && !Window::DisplayAvailable())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Stops SDL from making up mouse events for touches, which would report each touch twice: as a
    // finger and as a mouse button.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start SDL video (") + SDL_GetError() +
                    "); without a display set SDL_VIDEODRIVER=offscreen");
    // Created only after SDL video has started, because the destructor always shuts the subsystem
    // down again. From here on each failing return destroys w, which releases whatever was made so
    // far.
    std::unique_ptr<Window> w(new Window());
    Impl& m = *w->impl_;
    m.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

    // The GL attributes must be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them, and the context version is read when the context is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own framebuffer
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // A hidden window ignores the full-screen option, as it is for rendering only.
    if (options.fullscreen && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Width and height are raised to at least 1, so a zero or negative option still asks for a
    // valid window.
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!m.window) return fail(std::string("cannot create the window (") + SDL_GetError() + ")");
    m.id = SDL_GetWindowID(m.window);
    if (!options.icon.empty()) SetIcon(m.window, options.icon);
    m.gl = SDL_GL_CreateContext(m.window);
    if (!m.gl) return fail(std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() + ")");
    SDL_GL_MakeCurrent(m.window, m.gl);
    // Only libraries already loaded can be pinned, so this has to follow the creation of the
    // context that brings the driver in.
    PinGraphicsLibraries();
    // epoxy gives the version as major * 10 + minor, so 3.3 reads as 33. It asks the current
    // context, which is why MakeCurrent comes first.
    if (epoxy_gl_version() < 33)
        return fail("OpenGL " + std::to_string(epoxy_gl_version()) +
                    " is older than the 3.3 the renderer needs");

    // Offscreen surfaces accept a swap interval but never wait: pace those frames ourselves.
    bool realDisplay = m.driver != "offscreen" && m.driver != "dummy";
    // Interval -1 is adaptive vsync, where a late frame is swapped at once instead of waiting for
    // the next refresh. Drivers that refuse it get plain vsync, 1. If both are refused, vsync
    // stays false and PaceFrame does the waiting.
    if (options.vsync && !options.hidden && realDisplay)
        m.vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
    // Read from the flags and not from the option, so that a hidden window reports false even when
    // full screen was asked for.
    m.fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    m.hidden = options.hidden;
    m.widestAspect = options.widestAspect;
    m.Refresh();
    // Size events that merely confirm the opening size then find no difference and raise nothing.
    m.lastSize = w->size();
    return w;
}

// Narrows only the width, and only when the window is wider than allowed. For 1920 x 1080 and an
// aspect of 0.5625 the limit is 607.5, so the width becomes 608 and x is (1920 - 608) / 2 = 656.
// Rounding to whole pixels keeps the edges sharp; an odd remainder leaves the right bar one pixel
// wider.
Viewport Viewport::Fit(Vector2 window, float widestAspect) {
    Viewport v{0, 0, window.x, window.y};
    if (widestAspect > 0 && window.y > 0 && window.x > window.y * widestAspect) {
        v.width = std::round(window.y * widestAspect);
        v.x = std::floor((window.x - v.width) / 2);
    }
    return v;
}

Vector2 Window::size() const { return impl_->size; }
Vector2 Window::drawableSize() const { return impl_->drawable; }

// Asks SDL first and then, on X11, lets the real drawable overrule it. The width, height and
// drawable are cached together, so pixelScale divides values from the same moment.
void Window::Impl::Refresh() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    int sw = 0, sh = 0;
    SDL_GL_GetDrawableSize(window, &sw, &sh);
    size = {static_cast<float>(w), static_cast<float>(h)};
    drawable = {static_cast<float>(sw), static_cast<float>(sh)};
    // SDL takes a full-screen switch as done; with no window manager to carry it out the window
    // keeps its size: the X server's drawable tells.
    int dw = 0, dh = 0;
    // GlxDrawableSize takes no window, so its answer is used only while this window is the one GL
    // draws to.
    if (driver == "x11" && SDL_GL_GetCurrentWindow() == window && GlxDrawableSize(&dw, &dh) &&
        (dw != sw || dh != sh)) {
        // Drawable pixels per window pixel as SDL sees them, used to turn the real drawable back
        // into window pixels. With 1920 over 960 the scale is 2, so a drawable of 1080 x 1920
        // gives a size of 540 x 960. A zero width falls back to 1 and avoids dividing by zero.
        const float scale = w > 0 && sw > 0 ? static_cast<float>(sw) / static_cast<float>(w) : 1.f;
        drawable = {static_cast<float>(dw), static_cast<float>(dh)};
        size = {std::round(drawable.x / scale), std::round(drawable.y / scale)};
    }
}

Viewport Window::playfield() const { return Viewport::Fit(size(), impl_->widestAspect); }

// Announces the new size right away instead of waiting for SDL's event. lastSize is updated before
// the listeners run, so the matching event in PollEvents stays silent.
void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
    impl_->Refresh();
    Vector2 now = size();
    if (now != impl_->lastSize) {
        impl_->lastSize = now;
        OnResized.Raise(now);
    }
}

const std::string& Window::videoDriver() const { return impl_->driver; }
bool Window::quitRequested() const { return impl_->quit; }
void Window::RequestQuit() { impl_->quit = true; }
void Window::CancelQuit() { impl_->quit = false; }
bool Window::fullscreen() const { return impl_->fullscreen; }
bool Window::focused() const { return impl_->focused; }
bool Window::hidden() const { return impl_->hidden; }
bool Window::vsyncActive() const { return impl_->vsync; }

// The flag changes only when SDL accepts the switch. lastSize is left alone, so the size event
// that follows still differs from it and PollEvents raises OnResized.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        impl_->fullscreen = on;
        impl_->Refresh();
    } else {
        Log::Warning(std::string("Window: full screen is not available (") + SDL_GetError() + ")");
    }
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->gl); }
void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

// Sleeps until a deadline that moves on by one period per call. At 50 frames a second the period
// is 20 ms: a call 5 ms after the last deadline sleeps about 15 ms. Without vsync, a target of
// zero or less means the display's own rate.
void Window::PaceFrame(int targetFps) {
    using Clock = std::chrono::steady_clock;
    // Assumed when SDL does not know the display's rate.
    int refresh = 60;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    if (targetFps <= 0) {
        if (impl_->vsync) return;
        targetFps = refresh;  // "as fast as the display allows"
    }
    // One frame of slack allows for refresh rates that were rounded down to whole numbers. On a 60
    // Hz display with vsync a target of 59 or more is left to the swap, while 30 still sleeps
    // here.
    if (impl_->vsync && targetFps >= refresh - 1) return;
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
    Clock::time_point now = Clock::now();
    // With a 20 ms period, a frame 10 ms late is not slept for and keeps the old rhythm, so the
    // next one catches up. A frame 30 ms late starts a new rhythm from now.
    if (impl_->nextFrame == Clock::time_point{} || now > impl_->nextFrame + period) {
        impl_->nextFrame = now + period;  // first frame, or far behind: start afresh instead of racing
        return;
    }
    if (now < impl_->nextFrame) std::this_thread::sleep_until(impl_->nextFrame);
    // Counting from the deadline and not from the present time keeps small oversleeps from adding
    // up.
    impl_->nextFrame += period;
}

// Sizes are read before the queue is drained and again at each size event, so every pointer
// position is converted with the sizes known at that point in the queue.
bool Window::PollEvents(std::vector<InputEvent>& out) {
    Impl& m = *impl_;
    m.Refresh();
    Vector2 win = size();
    // With a field 608 x 1080 at x = 656, a mouse at (700, 100) becomes (44, 980). Positions over
    // the side bars are not clipped: they come out below 0 or above the field's width.
    Viewport field = playfield();
    // Window pixels from the top left to the playfield's pixels from its bottom left.
    auto pointer = [&](float x, float y) { return Vector2(x - field.x, field.y + field.height - y); };
    // SDL counts left, middle, right as 1, 2, 3; here they are 0, 2, 1. Further buttons move down
    // by one, so SDL's 4 becomes 3.
    auto mouseButton = [](uint8_t b) {
        return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : b - 1;
    };
    // One change can arrive as several SDL events, such as restored and shown; only the first that
    // alters the flag reaches the listeners.
    auto setVisible = [&](bool hiddenNow) {
        if (m.hidden == hiddenNow) return;
        m.hidden = hiddenNow;
        OnVisibilityChanged.Raise(hiddenNow);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                m.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != m.id) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        // Closing only raises the flag. The window lives on until its owner
                        // destroys it, which is what lets CancelQuit take the request back.
                        m.quit = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        setVisible(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        setVisible(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m.focused = true;
                        OnFocusChanged.Raise(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m.focused = false;
                        OnFocusChanged.Raise(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL may send both kinds for one resize. The second finds the size unchanged
                    // and raises nothing.
                    case SDL_WINDOWEVENT_RESIZED: {
                        m.Refresh();
                        win = size();
                        field = playfield();
                        if (win != m.lastSize) {
                            m.lastSize = win;
                            OnResized.Raise(win);
                        }
                        break;
                    }
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
                ev.kind = InputEvent::Kind::PointerMove;
                ev.position = pointer(float(e.motion.x), float(e.motion.y));
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                        : InputEvent::Kind::PointerUp;
                ev.position = pointer(float(e.button.x), float(e.button.y));
                ev.button = mouseButton(e.button.button);
                out.push_back(ev);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                ev.kind = InputEvent::Kind::Wheel;
                // The precise value carries fractions of a notch from smooth scrolling; when it is
                // zero the whole-notch count is used.
                ev.wheel = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
                // Undoes the sign change of reversed scrolling, so the wheel value has one meaning
                // for both settings.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.wheel = -ev.wheel;
                ev.position = pointer(float(e.wheel.mouseX), float(e.wheel.mouseY));
                out.push_back(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                bool down = e.type == SDL_FINGERDOWN;
                // Motion and release also add the finger, so one whose press was not seen here
                // still gets a valid id.
                int id = m.FingerId(e.tfinger.fingerId, true);
                ev.kind = down                     ? InputEvent::Kind::PointerDown
                          : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                   : InputEvent::Kind::PointerMove;
                // Finger positions run from 0 to 1 across the window, so they are scaled to window
                // pixels first: 0.5 in a window 1920 wide is 960.
                ev.position = pointer(e.tfinger.x * win.x, e.tfinger.y * win.y);
                ev.finger = id;
                ev.button = 0;
                // The id is already stored in ev, so the release event keeps it while the next
                // finger down may reuse it.
                if (e.type == SDL_FINGERUP) m.ReleaseFinger(e.tfinger.fingerId);
                out.push_back(ev);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key gives one KeyDown; the system's repeats are dropped, so F11 held down
                // does not keep toggling.
                if (e.key.repeat) break;
                bool down = e.type == SDL_KEYDOWN;
                ev.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                ev.key = SDL_GetKeyName(e.key.keysym.sym);
                out.push_back(ev);
                // The key has been passed on already, so the shortcuts below act in addition to
                // the input event, and only on the press.
                if (!down) break;
                if (e.key.keysym.sym == SDLK_ESCAPE) m.quit = true;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_F12) OnScreenshotRequested.Raise();
                break;
            }
            case SDL_TEXTINPUT:
                ev.kind = InputEvent::Kind::Text;
                ev.text = e.text.text;
                out.push_back(ev);
                break;
            default:
                break;
        }
    }
    // The flag outlasts the poll, so later calls also return false until CancelQuit clears it.
    return !m.quit;
}

}  // namespace platform
