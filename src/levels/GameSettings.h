// The one asset of tuning values that gameplay reads: worker animation cap, hose timing, sell cool-down,
// offer pop-up timer and the runner's movement. Reached through GameSettings::Current().
#pragma once

#include "framework/events/BaseSettings.h"
#include "platform/math/Vector2.h"

namespace Game::Settings {

class GameSettings : public VorletGame::Events::BaseSettings<GameSettings> {
public:
    platform::Vector2 playerTransformClamp{0, 0};  // lower (x) and upper (y) sideways bound of the runner
    float followerSpeed = 0;
    float relativeFollowDelay = 0;
    float relativeSwipeSensibility = 0;
    float relativeSwipeDeadZone = 0;
    float playerFollowDelay = 0;
    float thirdPersonForwardSpeed = 5;
    float thirdPersonMaxDegreeDelta = 720;
    int animationSpeedBorder = 4;    // upper limit of a worker's pump animation speed
    float hoseAirSpeed = 0.1f;       // base step time (s) of the air bulge along a hose
    float sellButtonCoolDown = 5;    // seconds the sell button stays disabled after a sale
    int popUpAddTime = 10;           // seconds of the timer before the offer pop-up opens its items
    bool whileYouWereAway = true;    // a start after a pause pays what the workers earned meanwhile
    float offlineCapSeconds = 7200;  // at most this much time away is paid

    template <class V>
    void Fields(V& v) {
        v("playerTransformClamp", playerTransformClamp);
        v("followerSpeed", followerSpeed);
        v("relativeFollowDelay", relativeFollowDelay);
        v("relativeSwipeSensibility", relativeSwipeSensibility);
        v("relativeSwipeDeadZone", relativeSwipeDeadZone);
        v("playerFollowDelay", playerFollowDelay);
        v("thirdPersonForwardSpeed", thirdPersonForwardSpeed);
        v("thirdPersonMaxDegreeDelta", thirdPersonMaxDegreeDelta);
        v("animationSpeedBorder", animationSpeedBorder);
        v("hoseAirSpeed", hoseAirSpeed);
        v("sellButtonCoolDown", sellButtonCoolDown);
        v("popUpAddTime", popUpAddTime);
        v("whileYouWereAway", whileYouWereAway);
        v("offlineCapSeconds", offlineCapSeconds);
    }
};

}  // namespace Game::Settings
