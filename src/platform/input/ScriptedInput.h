// A timed list of input actions (tests, `--script`), fed to the input system at the frames they
// fall due. Its clock is real time since the script started, so pausing the game does not stall it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"

namespace platform {

class InputSystem;

// Text format, one action per line:  <time seconds> <action> <args...>
//   tap X Y                     press and release (release in the next frame)
//   down X Y | move X Y | up X Y
//   drag X1 Y1 X2 Y2 DURATION   press at 1, move each frame to reach 2 after DURATION, release there
//   hold X Y DURATION           long press
//   key NAME                    key down, up in the next frame (SDL key names: Return, Backspace, A)
//   type TEXT...                text typed (the rest of the line, as written)
//   press WIDGETNAME            tap the centre of the named UI widget (the rest of the line)
//   wait                        nothing; keeps the script running until then
// Coordinates are reference pixels of a 1080x1920 portrait screen, origin top-left, scaled to the
// screen size when applied. Lines starting with `#` and blank lines are ignored; after the numbers
// of an action a `#` starts a comment. Times must not decrease.
// Actions run in order: each starts at its time, but not before the frame after the previous
// action's last event, so that one gesture never overlaps the next.
class ScriptedInput {
public:
    enum class Kind { Tap, Down, Move, Up, Drag, Hold, Key, Type, Press, Wait };
    struct Action {
        double time = 0;
        Kind kind = Kind::Wait;
        Vector2 from, to;
        float duration = 0;
        std::string text;        // key name, typed text or widget name
        bool reference = false;  // points in 1080x1920 top-left reference pixels
        int line = 0;
    };

    explicit ScriptedInput(std::string fileName = "script") : fileName_(std::move(fileName)) {}

    // Builders; times in seconds since the script started, points in window pixels (origin
    // bottom-left), as the input system's.
    ScriptedInput& Tap(double at, Vector2 p) { return Add(Make(at, Kind::Tap, p, p)); }
    ScriptedInput& Down(double at, Vector2 p) { return Add(Make(at, Kind::Down, p, p)); }
    ScriptedInput& Move(double at, Vector2 p) { return Add(Make(at, Kind::Move, p, p)); }
    ScriptedInput& Up(double at, Vector2 p) { return Add(Make(at, Kind::Up, p, p)); }
    ScriptedInput& Drag(double at, Vector2 from, Vector2 to, float duration) {
        return Add(Make(at, Kind::Drag, from, to, duration));
    }
    ScriptedInput& Hold(double at, Vector2 p, float duration) {
        return Add(Make(at, Kind::Hold, p, p, duration));
    }
    ScriptedInput& Key(double at, std::string name) {
        return Add(Make(at, Kind::Key, {}, {}, 0, std::move(name)));
    }
    ScriptedInput& Type(double at, std::string text) {
        return Add(Make(at, Kind::Type, {}, {}, 0, std::move(text)));
    }
    ScriptedInput& Press(double at, std::string widget) {
        return Add(Make(at, Kind::Press, {}, {}, 0, std::move(widget)));
    }
    ScriptedInput& Wait(double until) { return Add(Make(until, Kind::Wait, {}, {})); }
    ScriptedInput& Add(Action a);

    // Reads the text format; on failure returns none and sets *error to "<file>:<line>: <reason>".
    static std::optional<ScriptedInput> Parse(std::string_view text, std::string fileName,
                                              std::string* error);
    // Reference pixels (1080x1920, origin top-left) to window pixels (origin bottom-left).
    static Vector2 ReferenceToScreen(Vector2 reference, Vector2 screenSize);

    const std::string& fileName() const { return fileName_; }
    const std::vector<Action>& actions() const { return actions_; }
    // Every action ran and its gesture ended.
    bool finished() const { return next_ >= actions_.size() && stage_ == Stage::Idle; }
    // A press named a widget that no one knew; the error was logged.
    bool failed() const { return failed_; }

    // Called by the input system at each input phase with real seconds since the script started.
    void Advance(InputSystem& input, double elapsed);

private:
    static Action Make(double at, Kind kind, Vector2 from, Vector2 to, float duration = 0,
                       std::string text = {}) {
        Action a;
        a.time = at;
        a.kind = kind;
        a.from = from;
        a.to = to;
        a.duration = duration;
        a.text = std::move(text);
        return a;
    }

    enum class Stage { Idle, Release, KeyUp, Dragging, DragRelease, Holding };

    bool Start(InputSystem& input, const Action& a, double elapsed);
    bool Continue(InputSystem& input, double elapsed);
    Vector2 Point(const InputSystem& input, const Action& a, Vector2 p) const;
    std::string Where(const Action& a) const;

    std::string fileName_;
    std::vector<Action> actions_;
    size_t next_ = 0;
    Stage stage_ = Stage::Idle;
    size_t current_ = 0;
    Vector2 point_;
    double gestureStart_ = 0;
    bool failed_ = false;
};

}  // namespace platform
