// The displays: an alert shown twice animates once and says its message; a progress display
// follows its building's events.
#include <gtest/gtest.h>

#include "IdleWorldParts.h"
#include "platform/render/TextMesh3D.h"

using namespace idletest;

// Builds displays by hand in a bare world and drives them by direct calls, without definitions, an
// inventory or saves. An alert switches its content object on and off and puts its message into a
// text. A progress display is driven through its building, whose calls reach the fill amount, the
// bar's width and the alert.
TEST(IdleDisplays, AnAlertShownTwiceAnimatesOnceAndSaysItsMessage) {
    World world;
    SceneObject* content = world.CreateObject("Content");
    auto* text = content->AddComponent<TextMesh3D>();
    auto* alert = Make<AlertUI>(world, "Alert", {}, [&](SceneObject&, AlertUI& a) {
        a.content = content;
        a.alertText = text;
        a.message = "FULL";
    });
    EXPECT_FALSE(content->activeSelf());
    world.Step(1);
    alert->Show();
    alert->Show();
    EXPECT_EQ(alert->showCount(), 1);
    EXPECT_EQ(text->text, "FULL");
    world.StepSeconds(1);
    alert->Hide();
    // Hiding is given a second to play out before the content is expected to be inactive.
    world.StepSeconds(1);
    EXPECT_FALSE(content->activeSelf());
}

TEST(IdleDisplays, AProgressDisplayFillsWithTheCycleAndAlertsWhenFull) {
    World world;
    SceneObject* content = world.CreateObject("Content");
    SceneObject* bar = world.CreateObject("Bar", &content->transform());
    SceneObject* alertContent = world.CreateObject("AlertContent");
    auto* alert =
        Make<AlertUI>(world, "Alert", {}, [&](SceneObject&, AlertUI& a) { a.content = alertContent; });
    auto* ui = Make<ProcessUI>(world, "Process", {}, [&](SceneObject&, ProcessUI& p) {
        p.content = content;
        p.progressImage = bar;
        p.alertUI = alert;
    });
    // Only the building is given the link; the display's own fields don't name the building.
    auto* b = Make<ProducerBuilding>(world, "Building", {},
                                     [&](SceneObject&, ProducerBuilding& pb) { pb.processUI = ui; });
    b->ChangeProgress(0.4f);
    EXPECT_FLOAT_EQ(ui->fillAmount(), 0.4f);
    EXPECT_NEAR(bar->transform().localScale().x, 0.4f, 1e-5f);
    // Finishing a cycle empties the bar, and true, for a full output, is what raises the alert.
    b->FinishProgress(3, true);
    EXPECT_FLOAT_EQ(ui->fillAmount(), 0.f);
    EXPECT_TRUE(alert->shown());
}
