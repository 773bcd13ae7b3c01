// The one asset of tuning values that gameplay reads: worker animation cap, hose timing, sell cool-down,
// offer pop-up timer, the door's health and the balloon's cap, and the runner's movement. Reached
// through GameSettings::Current().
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
    // A door's full health is doorHealthStep per door broken before it plus doorHealthBase; the
    // balloon is cut at baloonCapStep per balloon level ("CBALOON") plus baloonCapBase.
    int doorHealthStep = 200;
    int doorHealthBase = 200;
    int baloonCapStep = 400;
    int baloonCapBase = 400;

    // Full health of the door that follows `doorLevel` broken doors, saturated at the int limit.
    int DoorHealth(int doorLevel) const;
    // The balloon value at which a balloon of level counter `counter` is cut, saturated.
    int BaloonCap(int counter) const;

    // A door or balloon coefficient that cannot work (a door with no health breaks as it stands, a
    // cap of 0 cuts every frame, a negative step weakens later doors) is logged and its default used.
    void OnEnable();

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
        v("doorHealthStep", doorHealthStep);
        v("doorHealthBase", doorHealthBase);
        v("baloonCapStep", baloonCapStep);
        v("baloonCapBase", baloonCapBase);
    }
};

}  // namespace Game::Settings
