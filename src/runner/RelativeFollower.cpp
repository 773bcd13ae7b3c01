/*
 * Turns a swipe into a clamped sideways step of this object's local x, leaving y and z as they
 * were.
 */
#include "runner/RelativeFollower.h"

#include "levels/GameSettings.h"
#include "platform/math/Mathf.h"

namespace Game::Scripts::Play {

void RelativeFollower::TranslatePosition(platform::Vector2 magnitude) {
    if (ignoreTranslate) return;
    const Settings::GameSettings& s = Settings::GameSettings::Current();
    platform::Transform& t = transform();
    platform::Vector3 local = t.localPosition();
    const float x = platform::Mathf::Clamp(local.x + magnitude.x * s.relativeSwipeSensibility,
                                           s.playerTransformClamp.x, s.playerTransformClamp.y);
    // The dead zone is compared with the raw movement, before the sensibility is applied, and a
    // movement exactly on its edge does not count.
    if (magnitude.x > s.relativeSwipeDeadZone || magnitude.x < -s.relativeSwipeDeadZone)
        t.SetLocalPosition({x, local.y, local.z});
}

}  // namespace Game::Scripts::Play
