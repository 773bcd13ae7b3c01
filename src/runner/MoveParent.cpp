/*
 * Finds the follower on the first frame, sets its speed and pauses it, then lets it run once the
 * level has started and moves this object toward it every frame. Without a spline component this
 * object still follows; without a tagged object it stays put.
 */
#include "runner/MoveParent.h"

#include "levels/GameSettings.h"
#include "platform/math/Mathf.h"
#include "platform/services/SplineFollower.h"
#include "runner/RunnerState.h"

namespace Game::Scripts::Play {

platform::SplineFollower* MoveParent::followingController() const {
    // Only OnFirstFrame fills the reference, with a SplineFollower or nothing, so the cast down
    // from Behaviour is valid.
    return static_cast<platform::SplineFollower*>(_followingController.Get());
}

void MoveParent::OnFirstFrame() {
    _followingObject = world().FindWithTag("Follower");
    platform::SceneObject* follower = _followingObject.Get();
    auto* spline = follower ? follower->GetComponent<platform::SplineFollower>() : nullptr;
    _followingController = spline;
    if (!spline) return;
    spline->speed = Settings::GameSettings::Current().followerSpeed;
    spline->Pause();
}

void MoveParent::OnFrame() {
    if (!CurrentLevelStarted()) return;
    platform::SceneObject* follower = _followingObject.Get();
    if (platform::SplineFollower* spline = followingController()) spline->Resume();
    if (!follower) return;
    const float t = platform::Mathf::Clamp01(Settings::GameSettings::Current().relativeFollowDelay);
    // Covers the fraction t of the remaining gap each frame: at t 0.1 a gap of 10 shrinks to 9,
    // then to 8.1; at t 1 it snaps to the follower.
    transform().SetLocalPosition(
        platform::Vector3::Lerp(transform().localPosition(), follower->transform().localPosition(), t));
    transform().SetRotation(follower->transform().rotation());
}

}  // namespace Game::Scripts::Play
