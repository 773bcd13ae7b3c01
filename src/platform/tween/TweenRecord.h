// The pooled state of one tween: a hot part read every frame and a cold part (callbacks, getters,
// text and paths) touched only when used. Internal to the tween library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {

enum class TweenKind : uint8_t {
    Interval,
    Sequence,
    Float,
    Vector,
    Color,
    Fade,
    Fill,
    Text,
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Scale,
    Rotation,
    LocalRotation,
    RotationEuler,
    LocalRotationEuler,
    RotationBy,
    LocalRotationBy,
    Jump,
    LocalJump,
    PunchPosition,
    PunchScale,
    PunchRotation,
    ShakePosition,
    ShakeScale,
    ShakeRotation,
};

enum class TweenState : uint8_t { Free, Alive, Dead };

enum class TweenCallback : uint8_t { Start, Update, StepComplete, Complete, Kill, Count };

struct TweenRecord {
    uint32_t generation = 1;
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Interval;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    bool paused = false;
    bool relative = false;
    bool from = false;
    bool started = false;   // its delay is over and OnStart ran
    bool captured = false;  // start and end values are known
    bool completed = false;
    bool autoKill = true;
    bool pauseWhileInactive = false;
    bool targetIsBehaviour = false;
    bool hasEuler = false;  // Rotation kinds made from Euler angles keep them in p
    bool fadeOut = false;   // shakes
    uint8_t axis = 0;
    uint8_t callbackMask = 0;  // which callbacks are set, so that frames need not read the cold part
    int loops = 1;             // -1: endless
    int cycle = 0;             // the loop being played
    uint32_t epoch = 0;        // bumped by Restart and Complete so that a running advance stops
    uint32_t parent = 0;       // slot + 1 of the sequence driving it
    float duration = 0;
    float delay = 0;
    float easeAmount = 0, easePeriod = 0;
    int param = 0;  // vibrato or jump count
    double delayElapsed = 0;
    double position = 0;                               // seconds played over all loops
    uint32_t subjectIndex = 0, subjectGeneration = 0;  // the object whose transform it moves
    uint32_t targetIndex = 0, targetGeneration = 0;    // the object it is linked to
    Vector4 a, b;                                      // start and end (quaternions or xyz)
    Vector4 p;                                         // strength, elasticity, jump height or Euler angles
};

// One timed item of a sequence: a tween, or a callback.
struct SequenceEntry {
    bool isCallback = false;
    uint32_t slot = 0, generation = 0;
    double start = 0, span = 0;
    double lastLocal = -1;  // where it was last put in this loop; below 0: not reached
    std::function<void()> callback;
};

struct TweenExtra {
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vector3()> getVector;
    std::function<void(Vector3)> setVector;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;
    std::function<void(const std::string&)> setText;
    std::function<void()> callbacks[static_cast<int>(TweenCallback::Count)];
    std::string text, shown;
    std::vector<uint32_t> glyphEnds;  // byte offset after each code point
    int shownCount = -1;
    std::vector<Vector3> path;  // shake offsets, ending on zero
    std::vector<SequenceEntry> children;
    double cursorPrev = 0;  // sequence time last played to
    double lastStart = 0;   // where Join puts the next tween

    void Reset();
};

}  // namespace platform
