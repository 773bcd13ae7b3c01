// Sequence: a tween that drives other tweens on its own timeline (append, join, insert, prepend,
// intervals and callbacks). Tweens put in a sequence are driven by it and no longer on their own.
#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace platform {

class Sequence : public Tween {
public:
    Sequence() = default;

    // Building works until the sequence's first frame; a tween may join one sequence only, before
    // it has started. Each returns the sequence for chaining.
    Sequence& Append(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    // Starts together with the last appended, joined, inserted or prepended tween.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
    // Moves everything later by the tween's length and puts it first.
    Sequence& Prepend(Tween tween);
    Sequence& PrependInterval(float seconds);

    // The tween setters, returning the sequence.
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(count, type));
    }
    Sequence& SetUpdate(bool realTime) { return Chain(Tween::SetUpdate(realTime)); }
    Sequence& SetTarget(SceneObject* t, bool pause = false) { return Chain(Tween::SetTarget(t, pause)); }
    Sequence& SetTarget(Behaviour* t, bool pause = false) { return Chain(Tween::SetTarget(t, pause)); }
    Sequence& SetAutoKill(bool autoKill) { return Chain(Tween::SetAutoKill(autoKill)); }
    Sequence& OnStart(std::function<void()> fn) { return Chain(Tween::OnStart(std::move(fn))); }
    Sequence& OnUpdate(std::function<void()> fn) { return Chain(Tween::OnUpdate(std::move(fn))); }
    Sequence& OnStepComplete(std::function<void()> fn) { return Chain(Tween::OnStepComplete(std::move(fn))); }
    Sequence& OnComplete(std::function<void()> fn) { return Chain(Tween::OnComplete(std::move(fn))); }
    Sequence& OnKill(std::function<void()> fn) { return Chain(Tween::OnKill(std::move(fn))); }

private:
    friend class TweenCore;
    using Tween::Tween;
    Sequence& Chain(Tween&) { return *this; }
};

}  // namespace platform
