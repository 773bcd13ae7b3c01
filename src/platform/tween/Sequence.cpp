// Building a sequence through its handle; the timeline itself lives in TweenCore.
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenCore.h"

namespace platform {
namespace {
// Resolves the handle to its core and slot, then runs `fn` at once, which is why the callers'
// lambdas can capture by reference. If the handle is not live, `fn` is skipped without an error,
// and the builder methods still return the handle so a chain can go on.
template <class Fn>
void WithSequence(const Sequence& s, Fn&& fn) {
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    if (TweenCore::Live(s, &core, &slot)) fn(*core, slot);
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
    WithSequence(*this, [&](TweenCore& c, uint32_t s) { c.Add(s, tween, TweenCore::Place::Append, 0); });
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The last argument picks the end of the timeline; PrependInterval passes true for the front.
    WithSequence(*this, [&](TweenCore& c, uint32_t s) { c.AddInterval(s, seconds, false); });
    return *this;
}

// The callback's time is fixed to the duration read during this call: with a duration of 2 it is
// added at 2, just as InsertCallback(2, fn) would do.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    WithSequence(*this,
                 [&](TweenCore& c, uint32_t s) { c.AddCallback(s, c.Hot(s).duration, std::move(fn)); });
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    WithSequence(*this, [&](TweenCore& c, uint32_t s) { c.Add(s, tween, TweenCore::Place::Join, 0); });
    return *this;
}

// Of the calls that place a tween, this alone passes a time of its own; the others pass 0 and rely
// on their Place value.
Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    WithSequence(*this,
                 [&](TweenCore& c, uint32_t s) { c.Add(s, tween, TweenCore::Place::Insert, atSeconds); });
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    WithSequence(*this, [&](TweenCore& c, uint32_t s) { c.AddCallback(s, atSeconds, std::move(fn)); });
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    WithSequence(*this, [&](TweenCore& c, uint32_t s) { c.Add(s, tween, TweenCore::Place::Prepend, 0); });
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    WithSequence(*this, [&](TweenCore& c, uint32_t s) { c.AddInterval(s, seconds, true); });
    return *this;
}

}  // namespace platform
