// Scripted input: the line parser and the per-frame player that feeds the input system.
#include "platform/input/ScriptedInput.h"

#include <SDL_keyboard.h>

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

// Added to the elapsed time before each comparison with a due time or the end of a hold or drag,
// so a frame that falls short by rounding alone still counts.
constexpr double kTimeEpsilon = 1e-6;  // 1/60 added thirty times falls just short of 0.5
constexpr Vector2 kReference{1080, 1920};

// '\r' counts as space so that a file with Windows line ends parses the same; '\n' is left out
// because Parse has already split on it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the next whitespace-separated token.
std::string_view NextToken(std::string_view& rest) {
    // Leading space is dropped first, so an empty token means that nothing is left, and callers
    // test for that instead of a separate end flag.
    rest = Trim(rest);
    size_t n = 0;
    while (n < rest.size() && !IsSpace(rest[n])) ++n;
    std::string_view token = rest.substr(0, n);
    rest.remove_prefix(n);
    return token;
}

// The whole token must be a number: "1.5s" fails because from_chars stops at the s. from_chars
// also accepts "inf" and "nan", which the isfinite test turns away, since a NaN time would slip
// through every order check.
std::optional<double> ParseNumber(std::string_view token) {
    double v = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A '#' that starts a word begins a comment, after the arguments too ("press Ok  # the okay button").
std::string_view WithoutComment(std::string_view s) {
    // A '#' inside a word stays: "Slot#2" is kept whole, while "Slot #2" is cut to "Slot".
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || IsSpace(s[i - 1]))) return Trim(s.substr(0, i));
    return s;
}

// Gives all scripted pointer events the same finger and button, so the down, moves and up of one
// gesture agree.
InputEvent PointerEvent(InputEvent::Kind kind, Vector2 p) {
    InputEvent e;
    e.kind = kind;
    e.position = p;
    e.finger = -1;
    e.button = 0;
    return e;
}

InputEvent KeyEvent(InputEvent::Kind kind, const std::string& key) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

}  // namespace

ScriptedInput& ScriptedInput::Add(Action a) {
    if (a.line == 0) a.line = static_cast<int>(actions_.size()) + 1;
    actions_.push_back(std::move(a));
    return *this;
}

// Scales each axis on its own and flips y. On a 540x960 screen, reference (270, 480) becomes x =
// 135 and y = 960 - 240 = 720.
Vector2 ScriptedInput::ReferenceToScreen(Vector2 r, Vector2 screen) {
    return {r.x * screen.x / kReference.x, screen.y - r.y * screen.y / kReference.y};
}

// Reads line by line and gives up at the first bad one, so a caller gets the whole script or
// nothing. error may be null.
std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string fileName,
                                                  std::string* error) {
    // Copied rather than moved, because fail still needs fileName for its messages.
    ScriptedInput script(fileName);
    double lastTime = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& reason) -> std::optional<ScriptedInput> {
        if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + reason;
        return std::nullopt;
    };
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline gives npos, and npos + 1 wraps to 0; nothing would be
        // removed and the loop would not end, hence the separate case.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Counted before blank and comment lines are skipped, so that reported numbers match the
        // file.
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;

        std::string_view rest = line;
        std::string_view timeToken = NextToken(rest);
        std::optional<double> time = ParseNumber(timeToken);
        if (!time) return fail("expected a time in seconds, got \"" + std::string(timeToken) + "\"");
        if (*time < 0) return fail("time must not be negative");
        // Equal times are allowed; such actions run one after the other in file order.
        if (*time < lastTime)
            return fail("time " + std::string(timeToken) + " is earlier than the line before");
        lastTime = *time;

        std::string_view name = NextToken(rest);
        if (name.empty()) return fail("missing action after the time");

        Action a;
        a.time = *time;
        a.line = lineNo;
        // Parsed points are reference pixels, whereas the builders leave this false and pass
        // window pixels through unchanged.
        a.reference = true;
        int numbers = -1;  // how many numeric arguments the action takes; -1: the rest is text
        const char* usage = "";
        if (name == "tap") {
            a.kind = Kind::Tap, numbers = 2, usage = "tap X Y";
        } else if (name == "down") {
            a.kind = Kind::Down, numbers = 2, usage = "down X Y";
        } else if (name == "move") {
            a.kind = Kind::Move, numbers = 2, usage = "move X Y";
        } else if (name == "up") {
            a.kind = Kind::Up, numbers = 2, usage = "up X Y";
        } else if (name == "drag") {
            a.kind = Kind::Drag, numbers = 5, usage = "drag X1 Y1 X2 Y2 DURATION";
        } else if (name == "hold") {
            a.kind = Kind::Hold, numbers = 3, usage = "hold X Y DURATION";
        } else if (name == "wait") {
            a.kind = Kind::Wait, numbers = 0, usage = "wait";
        } else if (name == "key") {
            a.kind = Kind::Key, usage = "key NAME";
        } else if (name == "type") {
            a.kind = Kind::Type, usage = "type TEXT";
        } else if (name == "press") {
            a.kind = Kind::Press, usage = "press WIDGETNAME";
        } else {
            return fail("unknown action \"" + std::string(name) + "\"");
        }

        if (numbers < 0) {
            std::string_view arg = WithoutComment(Trim(rest));
            if (arg.empty()) return fail(std::string("expected ") + usage);
            a.text = std::string(arg);
            // The names a window reports (SDL's key names): anything else would never be pressed.
            if (a.kind == Kind::Key && SDL_GetKeyFromName(a.text.c_str()) == SDLK_UNKNOWN)
                return fail("unknown key \"" + a.text +
                            "\" (key names as SDL spells them: A, 4, Return, Keypad 3)");
        } else {
            // Sized for drag, which takes the most numbers; an action with more needs a larger
            // array.
            double v[5] = {};
            for (int i = 0; i < numbers; ++i) {
                std::string_view token = NextToken(rest);
                if (token.empty() || token.front() == '#') return fail(std::string("expected ") + usage);
                std::optional<double> n = ParseNumber(token);
                if (!n) return fail("bad number \"" + std::string(token) + "\" (expected " + usage + ")");
                v[i] = *n;
            }
            std::string_view extra = Trim(rest);
            if (!extra.empty() && extra.front() != '#')
                return fail("unexpected \"" + std::string(extra) + "\" after " + usage);
            // Single-point actions keep both ends equal. For "drag 100 200 300 400 0.5", from is
            // (100, 200), and to is replaced by (300, 400) below.
            a.from = a.to = {static_cast<float>(v[0]), static_cast<float>(v[1])};
            if (a.kind == Kind::Drag) {
                a.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
                a.duration = static_cast<float>(v[4]);
            } else if (a.kind == Kind::Hold) {
                a.duration = static_cast<float>(v[2]);
            }
            if (a.duration < 0) return fail("duration must not be negative");
        }
        script.actions_.push_back(std::move(a));
    }
    return script;
}

// Converts when an event is fed, not when the script is parsed, because only then is the screen
// size known.
Vector2 ScriptedInput::Point(const InputSystem& input, const Action& a, Vector2 p) const {
    return a.reference ? ReferenceToScreen(p, input.screenSize()) : p;
}

std::string ScriptedInput::Where(const Action& a) const { return fileName_ + ":" + std::to_string(a.line); }

// Feeds at most one event per call, so that down and up land in different frames. The loop goes
// round again only after an action that fed nothing, such as a wait. Two taps due at the same time
// therefore take four calls: down, up, down, up.
void ScriptedInput::Advance(InputSystem& input, double elapsed) {
    for (;;) {
        if (stage_ != Stage::Idle) {
            bool emitted = Continue(input, elapsed);
            // The next action waits for the frame after this gesture's last event.
            if (stage_ != Stage::Idle || emitted) return;
        }
        if (next_ >= actions_.size()) return;
        if (elapsed + kTimeEpsilon < actions_[next_].time) return;
        // Continue finds its action through current_ in later calls, so it is set before Start.
        // next_ moves on even if Start fails, so a failed press is not tried again.
        current_ = next_++;
        if (Start(input, actions_[current_], elapsed)) return;
    }
}

// Returns true if it fed an event, which ends the frame for Advance. A gesture with more to come
// leaves stage_ set, and Continue takes over from the next call.
bool ScriptedInput::Start(InputSystem& input, const Action& a, double elapsed) {
    using K = InputEvent::Kind;
    switch (a.kind) {
        case Kind::Tap:
        case Kind::Hold:
            // Kept in point_ so that the release lands exactly where the press did, even if the
            // screen size changes in between.
            point_ = Point(input, a, a.from);
            input.Feed(PointerEvent(K::PointerDown, point_));
            stage_ = a.kind == Kind::Tap ? Stage::Release : Stage::Holding;
            gestureStart_ = elapsed;
            return true;
        case Kind::Press: {
            // Looked up when the press falls due, so the widget need not exist when the script is
            // loaded, but must be active by now.
            std::optional<Vector2> centre = input.ResolveWidget(a.text);
            if (!centre) {
                Log::Error(Where(a) + ": press: no active widget named \"" + a.text + "\"");
                // The flag stays set while the script carries on; returning false lets the next
                // action start in this same call if it is due.
                failed_ = true;
                return false;
            }
            point_ = *centre;
            input.Feed(PointerEvent(K::PointerDown, point_));
            stage_ = Stage::Release;
            return true;
        }
        // Down, Move and Up leave stage_ idle: the script itself has to pair each down with an up.
        case Kind::Down:
            input.Feed(PointerEvent(K::PointerDown, Point(input, a, a.from)));
            return true;
        case Kind::Move:
            input.Feed(PointerEvent(K::PointerMove, Point(input, a, a.from)));
            return true;
        case Kind::Up:
            input.Feed(PointerEvent(K::PointerUp, Point(input, a, a.from)));
            return true;
        case Kind::Drag:
            input.Feed(PointerEvent(K::PointerDown, Point(input, a, a.from)));
            stage_ = Stage::Dragging;
            gestureStart_ = elapsed;
            return true;
        case Kind::Key:
            input.Feed(KeyEvent(K::KeyDown, a.text));
            stage_ = Stage::KeyUp;
            return true;
        case Kind::Type: {
            InputEvent e;
            e.kind = K::Text;
            e.text = a.text;
            input.Feed(e);
            return true;
        }
        // All the work is in the due time: finished() stays false until it is reached, and then
        // the following action may start at once.
        case Kind::Wait:
            return false;
    }
    return false;
}

// Carries the current gesture one step further. It returns false while a hold is still running,
// and true once it has fed an event.
bool ScriptedInput::Continue(InputSystem& input, double elapsed) {
    using K = InputEvent::Kind;
    const Action& a = actions_[current_];
    switch (stage_) {
        case Stage::Release:
            input.Feed(PointerEvent(K::PointerUp, point_));
            stage_ = Stage::Idle;
            return true;
        case Stage::KeyUp:
            input.Feed(KeyEvent(K::KeyUp, a.text));
            stage_ = Stage::Idle;
            return true;
        case Stage::Holding:
            // Measured from the actual press, not from a.time: a hold of 0.5 s due at 1.0 but
            // started at 1.2 is released at 1.7.
            if (elapsed + kTimeEpsilon < gestureStart_ + a.duration) return false;
            input.Feed(PointerEvent(K::PointerUp, point_));
            stage_ = Stage::Idle;
            return true;
        case Stage::Dragging: {
            // The share of the drag done so far: started at 2.0 with duration 0.5, it is about 0.5
            // at 2.25. A zero duration goes straight to the end instead of dividing by zero.
            double t = a.duration > 0 ? (elapsed - gestureStart_ + kTimeEpsilon) / a.duration : 1.0;
            if (t >= 1.0) {
                t = 1.0;
                // This frame still feeds the move to the exact end point; the release waits for
                // the next one.
                stage_ = Stage::DragRelease;
            }
            Vector2 p = Vector2::Lerp(Point(input, a, a.from), Point(input, a, a.to), static_cast<float>(t));
            input.Feed(PointerEvent(K::PointerMove, p));
            return true;
        }
        case Stage::DragRelease:
            input.Feed(PointerEvent(K::PointerUp, Point(input, a, a.to)));
            stage_ = Stage::Idle;
            return true;
        case Stage::Idle:
            return false;
    }
    return false;
}

}  // namespace platform
