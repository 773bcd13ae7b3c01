// The developer panel's tool views and number widgets: stepper and range clamps, the camera rows,
// the profile's average frame rate and the console view.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/VirtualCamera.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiText.h"
#include "ui/CameraSettings.h"
#include "ui/EditorInputField.h"
#include "ui/EditorLogin.h"
#include "ui/EditorProfiler.h"
#include "ui/MenuTestWorld.h"
#include "ui/RangeInputField.h"

using namespace platform;
using menus_test::MenuWorld;
namespace UI = Game::Scripts::UI;

namespace {

// Makes a child label to wire into a widget by hand, as these tests mostly build single widgets
// without the menu content.
UiText* TextUnder(World& w, SceneObject& parent, const char* name) {
    return w.CreateObject(name, &parent.transform())->AddComponent<UiText>();
}

TEST(EditorInputField, TapsClampToTheBoundsAndSetValueDoesNotUntilTheNextTapOrClamp) {
    enum Tap { Plus, Minus, Plus2 };
    // With a step of 1 and bounds 0 to 10: 9.5 + 1 = 10.5 is cut to 10, and a second plus stays
    // there. 0.5 - 1 = -0.5 is raised to 0. 4 + 1 = 5 needs no clamp. Whole numbers are shown
    // without decimals.
    struct Case {
        float start;
        Tap tap;
        float after;
        const char* shown;
    } cases[] = {{9.5f, Plus, 10, "10"}, {9.5f, Plus2, 10, "10"}, {0.5f, Minus, 0, "0"}, {4, Plus, 5, "5"}};
    for (const Case& c : cases) {
        World w;
        SceneObject* o = w.CreateObject("Stepper");
        auto* field = o->AddComponent<UI::EditorInputField>();
        field->valueTxtMesh = TextUnder(w, *o, "Value");
        field->titleTxtMesh = TextUnder(w, *o, "Title");
        field->title = "Cool-down";
        field->changeRatio = 1;
        field->minValue = 0;
        field->maxValue = 10;
        // Set before the first frame, so the value has to survive the field's own start, which is
        // also when the title reaches its label.
        field->SetValue(c.start);
        w.Step(1);
        EXPECT_EQ(field->titleTxtMesh->text, "Cool-down");
        if (c.tap == Minus)
            field->OnDecreaseButtonTapped0();
        else
            field->OnIncreaseButtonTapped0();
        if (c.tap == Plus2) field->OnIncreaseButtonTapped0();
        EXPECT_FLOAT_EQ(field->GetValue(), c.after) << c.start;
        EXPECT_EQ(field->valueTxtMesh->text, c.shown) << c.start;
    }

    World w;
    // This field has no labels and no frame is run, so SetValue and Clamp must work without
    // either. The 20 stands above the maximum of 10 until Clamp is called.
    auto* field = w.CreateObject("Stepper")->AddComponent<UI::EditorInputField>();
    field->minValue = 0;
    field->maxValue = 10;
    field->SetValue(20);
    EXPECT_FLOAT_EQ(field->GetValue(), 20);
    field->Clamp();
    EXPECT_FLOAT_EQ(field->GetValue(), 10);
}

// A range field wired to a real slider and text box, with a counter of its change events.
struct Range : ::testing::Test {
    World w;
    UI::RangeInputField* field = nullptr;
    Slider* slider = nullptr;
    InputField* box = nullptr;
    int changes = 0;
    void SetUp() override {
        SceneObject* o = w.CreateObject("Range");
        field = o->AddComponent<UI::RangeInputField>();
        slider = w.CreateObject("Slider", &o->transform())->AddComponent<Slider>();
        box = w.CreateObject("Box", &o->transform())->AddComponent<InputField>();
        field->slider = slider;
        field->inputField = box;
        field->initialValue = 0.25f;
        // Subscribed before the first frame, so an event raised while the field takes its initial
        // value would be counted. The test expects none.
        field->onRangeInputFieldChanged.Subscribe(this, 0, [this](UI::RangeInputField*) { ++changes; });
        w.Step(1);
    }
};

TEST_F(Range, ATypedNumberIsKeptBeyondTheSliderAndLettersChangeNothing) {
    EXPECT_FLOAT_EQ(field->Value(), 0.25f);
    EXPECT_EQ(changes, 0);
    // The cases run on one field, so each starts from the value the last one left, and changes is
    // a running total. "5" gives the first event; "abc" and the empty text keep 5 and raise
    // nothing; "0.5" gives the second. "1e999" is too large for a float or a double, so it is
    // refused like letters and 0.5 stays.
    struct Case {
        const char* typed;
        float value;
        int changes;
    } cases[] = {{"5", 5, 1}, {"abc", 5, 1}, {"", 5, 1}, {"0.5", 0.5f, 2}, {"1e999", 0.5f, 2}};
    for (const Case& c : cases) {
        field->OnInputFieldChanged(c.typed);
        EXPECT_FLOAT_EQ(field->Value(), c.value) << c.typed;
        EXPECT_EQ(changes, c.changes) << c.typed;
    }
    // A slider move also rewrites the text box, yet the total goes only from 2 to 3: updating the
    // other widget must not come back as a second change.
    field->OnSliderChanged(0.75f);
    EXPECT_FLOAT_EQ(field->Value(), 0.75f);
    EXPECT_EQ(box->text(), "0.75");
    EXPECT_EQ(changes, 3);
    // Reset returns to initialValue, moves the slider along and counts as one more change.
    field->OnResetButtonClick();
    EXPECT_FLOAT_EQ(field->Value(), 0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(changes, 4);
}

TEST(CameraView, RowsStepWithoutBoundsShowAPointAndTheCameraFollowsOnGameTime) {
    World w;
    auto* vcam = w.CreateObject("BalloonCam")->AddComponent<VirtualCamera>();
    vcam->GetTransposer().followOffset = {0, 2, -8};
    SceneObject* view = w.CreateObject("CameraView");
    auto* camera = view->AddComponent<UI::CameraSettings>();
    camera->rateOfChange = 0.5f;
    camera->smootherSpeed = 4;
    camera->activeCameraText = TextUnder(w, *view, "Name");
    // The row's place in this list is the index the step methods take: 0 is X, 1 is Y and 2 is Z.
    for (const char* axis : {"X", "Y", "Z"}) camera->offsets.push_back({axis, TextUnder(w, *view, axis), 0});
    w.Step(1);
    camera->SetVirtualCamera(vcam);
    EXPECT_EQ(camera->activeCameraText->text, "BalloonCam");
    EXPECT_EQ(camera->offsets[1].text->text, "2");

    // One step is rateOfChange, so Y goes from 2 to 2.5.
    camera->OnOffsetIncrease(1);
    EXPECT_EQ(camera->offsets[1].text->text, "2.5");
    // 30 steps of 0.5 take 15 off the starting -8, giving -23.
    for (int i = 0; i < 30; ++i) camera->OnOffsetDecrease(2);  // no bounds
    EXPECT_FLOAT_EQ(camera->offset.z, -23);

    // Paused (as the developer pages keep it) the camera holds; running, it closes in.
    w.SetTimeScale(0);
    // The edited offset already differs from the camera's, but with the time scale at 0 these
    // frames must not move the camera at all.
    w.Step(30);
    EXPECT_FLOAT_EQ(vcam->GetTransposer().followOffset.y, 2);
    w.SetTimeScale(1);
    w.Step(120);
    EXPECT_NEAR(vcam->GetTransposer().followOffset.y, 2.5f, 1e-3f);
    // Z has 15 to travel and Y only 0.5, so the remainder left by a gradual approach is larger
    // here and the tolerance is wider.
    EXPECT_NEAR(vcam->GetTransposer().followOffset.z, -23, 1e-2f);
}

TEST(ProfileView, ShowsTheAverageRateOverTheWholeRunRoundedUp) {
    World w;
    SceneObject* view = w.CreateObject("DeviceView");
    auto* profiler = view->AddComponent<UI::EditorProfiler>();
    profiler->fpsText = TextUnder(w, *view, "Fps");
    // 3 frames in 1.5 s are exactly 2 a second, which rounding up must leave at 2. Halves and
    // quarters are exact in binary, so the sum picks up no error that could tip it to 3. The later
    // 0.25 s frame alone would read 4, so the 3 expected then shows that the whole run is
    // averaged.
    for (int i = 0; i < 3; ++i) w.Frame(0.5f);
    EXPECT_EQ(profiler->fpsText->text, "2");
    w.Frame(0.25f);  // 4 frames in 1.75 s: 2.29 rounds up
    EXPECT_EQ(profiler->fpsText->text, "3");
}

TEST(ConsoleView, ShowsTheLogWhenOpenedAndNeverTheTypedCode) {
    MenuWorld m;
    m.game->EditorButtonTapped();
    // Logged before the console tab is opened, so the view has to show earlier lines and not just
    // those that arrive while it is open.
    Log::Warning("a line for the console");
    for (char d : std::string("4321")) m.Press(std::string("Key") + d);
    m.Press("KeyOk");
    // The home page, with its tabs, opens only after the hash check has answered.
    m.w.Step(UI::EditorLogin::kCheckFrames);
    m.Press("TabConsole");
    m.w.Step(1);
    EXPECT_TRUE(m.w.System<DebugConsole>().IsLogWindowShown());
    const std::string& shown = m.Find<UiText>("ConsoleText")->text;
    EXPECT_NE(shown.find("a line for the console"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("4321"), std::string::npos) << shown;
}

}  // namespace
