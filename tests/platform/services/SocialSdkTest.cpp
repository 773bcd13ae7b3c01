// The social SDK's starter: it initialises with the deployment's settings and sends the
// activation event, or logs that it failed; a hidden window pauses the game and showing it again
// restores the time scale it found.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/services/SocialSdk.h"
#include "platform/services/SocialSdkManager.h"

namespace {

using namespace platform;

TEST(SocialSdkManager, InitialisesAndSendsTheActivationEventOnce) {
    World w;
    SocialSdkSettings s;
    s.appId = "1234567890";
    s.clientToken = "token";
    w.System<SocialSdk>().Configure(s);
    w.CreateObject("Social")->AddComponent<SocialSdkManager>();
    w.Step(3);
    EXPECT_TRUE(w.System<SocialSdk>().IsInitialized());
    EXPECT_EQ(w.System<SocialSdk>().activationsSent(), 1);
    // A second starter (a scene loaded again) finds it initialised and only activates.
    w.CreateObject("Social2")->AddComponent<SocialSdkManager>();
    w.Step(2);
    EXPECT_EQ(w.System<SocialSdk>().activationsSent(), 2);
}

TEST(SocialSdkManager, WithoutAnAppIdItStaysUninitialisedAndSendsNothing) {
    World w;
    w.CreateObject("Social")->AddComponent<SocialSdkManager>();
    w.Step(3);
    EXPECT_FALSE(w.System<SocialSdk>().IsInitialized());
    EXPECT_EQ(w.System<SocialSdk>().activationsSent(), 0);
}

TEST(SocialSdkManager, AHiddenWindowPausesAndShowingItRestoresTheTimeScaleItFound) {
    struct Case {
        float before;
    };
    for (Case c : {Case{1.f}, Case{0.f}, Case{0.5f}}) {
        World w;
        w.CreateObject("Social")->AddComponent<SocialSdkManager>();
        w.Step(2);
        w.SetTimeScale(c.before);
        SocialSdk& social = w.System<SocialSdk>();
        social.OnWindowVisibilityChanged(true);
        EXPECT_EQ(w.time().timeScale, 0.f) << c.before;
        social.OnWindowVisibilityChanged(true);  // hidden twice: still the first time scale to restore
        social.OnWindowVisibilityChanged(false);
        EXPECT_EQ(w.time().timeScale, c.before);
    }
}

}  // namespace
