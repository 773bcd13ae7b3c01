// The game window: SDL2 with an OpenGL 3.3 core context (also under SDL's offscreen driver, EGL),
// translating SDL input into InputEvents and handling close, Esc, F11, F12, focus and visibility.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/input/InputEvent.h"
#include "platform/math/Vector2.h"

namespace platform {

struct WindowOptions {
    std::string title = "balloon-door";
    int width = 540, height = 960;  // window pixels (portrait)
    bool resizable = true;
    bool hidden =
        false;  // a context for rendering only; falls back to the offscreen driver without a display
    bool fullscreen = false;
    bool vsync = true;
    std::filesystem::path icon{};  // a PNG for the title bar and task bar; none when empty or unreadable
    // The widest width:height the picture may take: a wider window shows it centred between
    // bars on the sides (0: the picture fills the window).
    float widestAspect = 0;
};

// Where the picture sits in the window, in window pixels from the top left corner.
struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 size() const { return {width, height}; }
    bool operator==(const Viewport&) const = default;
    // The centred part of a `window` no wider than widestAspect (0: all of it).
    static Viewport Fit(Vector2 window, float widestAspect);
};

class Window {
public:
    // Nullptr, with an error line (and *error set), when no window or context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A real display (X11 or Wayland) is reachable; checked without starting SDL video.
    static bool DisplayAvailable();

    // Window pixels and drawable pixels (what GL renders; larger on high-DPI screens), as the
    // window really is: a full-screen switch that no window manager carried out keeps the old
    // size, whatever SDL believes.
    Vector2 size() const;
    Vector2 drawableSize() const;
    // The part of the window the picture fills and input is measured in (what the UI and the
    // camera use): all of it, or a centred portrait band (WindowOptions::widestAspect).
    Viewport playfield() const;
    float pixelScale() const { return size().x > 0 ? drawableSize().x / size().x : 1.f; }
    void SetSize(int width, int height);
    const std::string& videoDriver() const;

    // Drains SDL's queue: input goes to out (appended), window events are handled here.
    // Returns false once a quit was requested.
    bool PollEvents(std::vector<InputEvent>& out);
    bool quitRequested() const;
    void RequestQuit();
    void CancelQuit();  // the app changed its mind (a confirmation dialog)

    bool fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    bool focused() const;
    bool hidden() const;

    void MakeCurrent();
    void SwapBuffers();
    bool vsyncActive() const;
    // Sleeps so that frames start at most targetFps times a second; nothing when vsync already
    // holds the display rate and no lower rate is asked for. targetFps <= 0 paces nothing.
    void PaceFrame(int targetFps);

    Event<> OnScreenshotRequested;    // F12
    Event<bool> OnVisibilityChanged;  // true: minimised or hidden; false: shown again
    Event<bool> OnFocusChanged;       // true: gained
    Event<Vector2> OnResized;         // new window size
    Event<> OnClosing;                // first thing when the window goes, its context still current

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
