// Widgets driven through the dispatcher: button tints, slider, drop-down, text box, toggle; and
// what the canvases paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiText.h"

using namespace platform;
using uitest::UiScene;

namespace {

// Drives widgets as a player would and checks what they show, what they report and what gets
// painted. Small scene types extend UiScene with one wired-up control and a record of its
// callbacks, so a test can compare the whole list of reports after a run of input. One rule
// returns for the slider, drop-down, text box and toggle: a change made from code updates the
// widget without a report, while a player's change does both. The last tests fill a UiDrawList and
// read its commands in paint order.
TEST(Button, TintsFollowPressAndInteractable) {
    UiScene ui;
    Button* b = ui.MakeButton("Buy", {0, 0});
    Graphic* g = b->graphic();
    b->pressedColor = Color::Red();
    b->disabledColor = Color::Grey();
    EXPECT_EQ(g->tint(), b->normalColor);
    ui.Down(UiScene::Centre(*b));
    ui.world.Step(1);
    EXPECT_EQ(g->tint(), Color::Red());
    EXPECT_EQ(g->PaintColor(), Color::Red());  // white image times the tint
    // Released far from the button, which spans x 220 to 320 in pixels; the pressed tint has to go
    // even so.
    ui.Up({5, 5});
    ui.world.Step(1);
    EXPECT_EQ(g->tint(), b->normalColor);
    b->SetInteractable(false);
    // The tint changes inside SetInteractable, with no frame stepped in between.
    EXPECT_EQ(g->tint(), Color::Grey());
    int clicks = 0;
    b->onClick.Subscribe(&clicks, 0, [&] { ++clicks; });
    ui.Click(UiScene::Centre(*b));
    EXPECT_EQ(clicks, 0);
    // The press in the click above must not have brought in the pressed tint either.
    EXPECT_EQ(g->tint(), Color::Grey());
}

struct SliderScene : UiScene {
    Slider* slider;
    std::vector<float> reports;
    SliderScene() {
        slider = Widget<Slider>(Root(), "Volume", {0, 0}, {800, 60});  // 400 pixels from x 70 to 470
        // The fill has no size of its own: the slider moves its right anchor, so its width is the
        // filled share of the slider.
        RectTransform* fill = Element(slider->transform(), "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
        slider->fillRect = fill;
        slider->onValueChanged.Subscribe(this, 0, [this](float v) { reports.push_back(v); });
    }
    // The point at share t of the slider's length, on its middle line. A t outside 0 to 1 gives a
    // point beyond the ends, which the drag tests use.
    Vector2 At(float t) { return {70 + 400 * t, 480}; }
};

TEST(Slider, CodeSetsSilentlyAndThePlayerReports) {
    SliderScene ui;
    ui.slider->SetValue(0.3f);
    ui.slider->SetValueWithoutNotify(0.4f);
    ui.slider->SetMaxValue(2);
    EXPECT_TRUE(ui.reports.empty());
    // Raising the maximum leaves the value alone but changes its share of the range, so the fill
    // shrinks to 0.4 / 2 = 0.2.
    EXPECT_FLOAT_EQ(ui.slider->value(), 0.4f);
    EXPECT_FLOAT_EQ(ui.slider->fillRect->anchorMax().x, 0.2f);

    ui.Down(ui.At(0.75f));  // a press jumps to the finger
    ui.world.Step(1);
    ASSERT_EQ(ui.reports.size(), 1u);
    // 0.75 of the range 0 to 2.
    EXPECT_NEAR(ui.reports[0], 1.5f, 1e-4);
    // The point is x = 70 - 200 = -130, outside both slider and window; the drag goes on because
    // the press began on the slider.
    ui.Move(ui.At(-0.5f));  // dragged past the left end: clamps
    ui.world.Step(1);
    ui.Move(ui.At(-0.6f));  // still the minimum: no new report
    ui.world.Step(1);
    ui.Up(ui.At(-0.6f));
    ui.world.Step(1);
    // The first entry is compared with itself, since its value was already checked with a
    // tolerance; what counts here is that exactly one more report came, the minimum.
    EXPECT_EQ(ui.reports, (std::vector<float>{ui.reports[0], 0.f}));
    EXPECT_FLOAT_EQ(ui.slider->fillRect->anchorMax().x, 0.f);
    EXPECT_NEAR(ui.slider->fillRect->ScreenRect().width, 0, 1e-3);
}

TEST(Slider, WholeNumbersRoundDraggedValues) {
    SliderScene ui;
    ui.slider->SetMaxValue(10);
    ui.slider->SetWholeNumbers(true);
    ui.Down(ui.At(0.12f));
    ui.world.Step(1);
    for (float t : {0.27f, 0.31f, 0.58f}) {
        ui.Move(ui.At(t));
        ui.world.Step(1);
    }
    // Over a range of 10 the pointer gives 1.2, 2.7, 3.1 and 5.8, rounded to 1, 3, 3 and 6.
    // Reports follow the rounded value, not the pointer's movement.
    EXPECT_EQ(ui.reports, (std::vector<float>{1, 3, 6}));  // 0.31 rounds to 3 again: one report
    // The fill follows the rounded value too: 6 / 10 of 400 pixels, not the 232 under the pointer.
    EXPECT_NEAR(ui.slider->fillRect->ScreenRect().width, 240, 1e-3);
}

struct DropdownScene : UiScene {
    Dropdown* dropdown;
    UiText* caption;
    std::vector<int> reports;
    DropdownScene() {
        dropdown = Widget<Dropdown>(Root(), "Level", {0, 200}, {500, 90});
        caption =
            Box(dropdown->transform(), "Caption", {0, 0}, {400, 90})->sceneObject().AddComponent<UiText>();
        dropdown->captionText = caption;
        dropdown->SetOptions({"Easy", "Normal", "Hard"});
        dropdown->onValueChanged.Subscribe(this, 0, [this](int v) { reports.push_back(v); });
        // A higher canvas over where the list's last item will be.
        Canvas* top = MakeCanvas("Top", 100);
        // At scale 0.5 its centre is 480 - 35 = 445 pixels up. The drop-down's lower edge is at
        // 580 - 22.5 = 557.5 and the last item's centre 112.5 below it, also 445, so the veil lies
        // right over that item.
        Image(top->transform(), "Veil", {0, -70}, {200, 100});
    }
    // Finds an item by its object name, which holds both index and label, for example "Item 2:
    // Hard". The list has to be open, and i must be a valid option index.
    Vector2 Item(int i) {
        std::string name = "Item " + std::to_string(i) + ": " + dropdown->options()[size_t(i)];
        return world.System<UiSystem>().WidgetCenter(name).value();
    }
};

TEST(Dropdown, OpensOverEverythingAndReportsAChangedChoice) {
    DropdownScene ui;
    EXPECT_EQ(ui.caption->text, "Easy");
    // Set from code: the caption follows, and the report list stays empty.
    ui.dropdown->SetValue(1);
    EXPECT_EQ(ui.caption->text, "Normal");
    EXPECT_TRUE(ui.reports.empty());

    ui.Click(UiScene::Centre(*ui.dropdown));
    ASSERT_TRUE(ui.dropdown->isExpanded());
    // The list hangs below the drop-down: item 0 right under it, each item 45 pixels lower.
    Rect own = ui.dropdown->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(ui.Item(0).y, own.y - 22.5f, 1e-3);
    // Items are as tall as the drop-down, 90 units or 45 pixels, so the third one's centre is 22.5
    // + 2 * 45 = 112.5 below its edge.
    EXPECT_NEAR(ui.Item(2).y, own.y - 112.5f, 1e-3);
    EXPECT_NEAR(ui.Item(2).x, own.x + own.width / 2, 1e-3);

    // "Top" sorts at 100, so the open list has to sort above even that canvas to be hit here.
    EXPECT_EQ(ui.HitName(ui.Item(2)), "Item 2: Hard");  // not the veil
    ui.Click(ui.Item(2));
    EXPECT_EQ(ui.reports, (std::vector<int>{2}));
    EXPECT_EQ(ui.dropdown->value(), 2);
    EXPECT_EQ(ui.caption->text, "Hard");
    EXPECT_FALSE(ui.dropdown->isExpanded());

    ui.Click(UiScene::Centre(*ui.dropdown));
    ui.Click(ui.Item(2));  // the same choice: closes without a report
    EXPECT_FALSE(ui.dropdown->isExpanded());
    ui.Click(UiScene::Centre(*ui.dropdown));
    ui.Click({10, 950});  // outside the list: the blocker closes it
    EXPECT_FALSE(ui.dropdown->isExpanded());
    EXPECT_EQ(ui.reports, (std::vector<int>{2}));
    ui.world.Step(1);
    // The two left are the scene's own canvas and "Top"; a list that outlived its closing would
    // raise the count.
    EXPECT_EQ(ui.world.FindObjectsOfType<Canvas>(true).size(), 2u);  // the lists are gone
}

struct FieldScene : UiScene {
    InputField* field;
    UiText* label;
    UiText* hint;
    // Kept apart because they fire at different moments: `changes` for each edit of the text,
    // `ends` once when an edit finishes.
    std::vector<std::string> changes, ends;
    FieldScene() {
        field = Widget<InputField>(Root(), "Code", {0, 0}, {600, 100});
        label = Box(field->transform(), "Text", {0, 0}, {580, 90})->sceneObject().AddComponent<UiText>();
        hint = Box(field->transform(), "Hint", {0, 0}, {580, 90})->sceneObject().AddComponent<UiText>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.Subscribe(this, 0, [this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.Subscribe(this, 0, [this](const std::string& s) { ends.push_back(s); });
    }
    // One text event and one frame, so a call adds at most one entry to `changes`.
    void TypeFrame(const std::string& text) {
        Type(text);
        world.Step(1);
    }
};

TEST(InputField, FocusTypingBackspaceAndEnter) {
    FieldScene ui;
    ui.TypeFrame("ignored");  // not focused yet
    EXPECT_EQ(ui.field->text(), "");
    EXPECT_TRUE(ui.hint->enabled());

    ui.Click(UiScene::Centre(*ui.field));
    EXPECT_TRUE(ui.field->isFocused());
    ui.TypeFrame("ab");
    ui.TypeFrame("c");
    EXPECT_FALSE(ui.hint->enabled());
    ui.PressKey("Backspace");
    EXPECT_EQ(ui.field->text(), "ab");
    EXPECT_EQ(ui.label->text, "ab");
    // "ab" arrived as one event and counts as one change; the backspace is a change of its own.
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"ab", "abc", "ab"}));
    ui.PressKey("Return");
    EXPECT_FALSE(ui.field->isFocused());
    EXPECT_EQ(ui.ends, (std::vector<std::string>{"ab"}));
    // Enter took the focus away, so this text goes nowhere.
    ui.TypeFrame("zz");
    EXPECT_EQ(ui.field->text(), "ab");

    // Focus lost to a press elsewhere also ends the edit; text set from code does not report.
    ui.Click(UiScene::Centre(*ui.field));
    ui.TypeFrame("d");
    ui.Click({5, 5});
    // Focusing again keeps the old text and types after it: "ab" plus "d".
    EXPECT_EQ(ui.ends, (std::vector<std::string>{"ab", "abd"}));
    ui.field->SetText("");
    // The four are "ab", "abc", "ab" and "abd"; SetText added none.
    EXPECT_EQ(ui.changes.size(), 4u);
    EXPECT_TRUE(ui.hint->enabled());
}

TEST(InputField, ContentTypesAndLimitsFilterTypedText) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        // Counted in characters; 0 means no limit, as the seven characters of the first case pass
        // whole.
        int limit;
        std::vector<std::string> frames;  // "\b" is a Backspace frame
        std::string expected;
    };
    // The filter looks at what the field already holds, not just at the new character. As an
    // integer, "-12.5x" leaves "-125", and the minus of "-3" is refused because it no longer comes
    // first, giving "-1253". As a decimal, the second point of "-1.2.5" is dropped, and so is the
    // one in the next frame. With a limit of 3, "abc" loses its last letter to the backspace,
    // which makes room for "x" but not "y". A limit of 2 keeps four bytes where each character
    // takes two. Control characters are dropped.
    const std::vector<Case> cases = {
        {CT::Standard, 0, {"a-1.5 x"}, "a-1.5 x"},
        {CT::IntegerNumber, 0, {"-12.5x", "-3"}, "-1253"},
        {CT::DecimalNumber, 0, {"-1.2.5", "a."}, "-1.25"},
        {CT::Standard, 3, {"abcdef", "\b", "xy"}, "abx"},
        {CT::Standard,
         0,
         {"h\xC3\xA9\xE2\x82\xAC", "\b"},
         "h\xC3\xA9"},  // backspace removes a whole character
        {CT::Standard, 2, {"\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9"},
        {CT::Standard, 0, {"a\tb\x01"}, "ab"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so no text or focus carries over.
        FieldScene ui;
        ui.field->contentType = c.type;
        ui.field->characterLimit = c.limit;
        // Selecting the object gives the field focus without a click.
        ui.events->SetSelectedGameObject(&ui.field->sceneObject());
        for (const std::string& f : c.frames) {
            if (f == "\b")
                ui.PressKey("Backspace");
            else
                ui.TypeFrame(f);
        }
        EXPECT_EQ(ui.field->text(), c.expected) << c.frames[0];
    }
}

TEST(Toggle, AClickFlipsAndReportsCodeDoesNot) {
    UiScene ui;
    auto* toggle = ui.Widget<Toggle>(ui.Root(), "Sound", {0, 0}, {100, 100});
    UiImage* check = ui.Image(toggle->transform(), "Check", {0, 0}, {60, 60});
    toggle->checkmark = check;
    std::vector<bool> reports;
    toggle->onValueChanged.Subscribe(&reports, 0, [&](bool on) { reports.push_back(on); });
    toggle->SetIsOn(true);
    EXPECT_TRUE(check->enabled());
    ui.Click(UiScene::Centre(*toggle));  // the check mark is hit first; the toggle above takes the click
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    ui.Click(UiScene::Centre(*toggle));
    // Setting the toggle on from code is missing from the list although the subscriber was already
    // there.
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST(Canvas, PaintsInHierarchyOrderFlippedToTopLeftPixels) {
    UiScene ui;
    UiImage* a = ui.Image(ui.Root(), "A", {0, 0}, {1080, 1920});
    a->color = Color::Blue();
    UiImage* b = ui.Image(ui.Root(), "B", {0, 0}, {200, 100});
    UiText* label = ui.Box(b->transform(), "Label", {0, 0}, {200, 100})->sceneObject().AddComponent<UiText>();
    label->text = "Play";
    label->fontSize = 40;
    // This image and the next must leave no command: one sits on an inactive object, the other is
    // itself disabled.
    ui.Image(ui.Root(), "Off", {0, 0}, {10, 10})->sceneObject().SetActive(false);
    ui.Image(ui.Root(), "Disabled", {0, 0}, {10, 10})->SetEnabled(false);
    UiImage* corner = ui.Element(ui.Root(), "Corner", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100})
                          ->sceneObject()
                          .AddComponent<UiImage>();
    corner->shape = ImageShape::Circle;
    corner->fillMethod = FillMethod::Radial360;
    corner->fillAmount = 0.25f;
    corner->transform().SetLocalEulerAngles({0, 0, 30});
    SceneObject& faded = ui.Box(ui.Root(), "Faded", {0, 0}, {10, 10})->sceneObject();
    // The group has no graphic, so it paints nothing itself; its alpha reaches the image below it.
    faded.AddComponent<CanvasGroup>()->alpha = 0.5f;
    ui.Image(faded.transform(), "Half", {0, 0}, {10, 10});

    UiDrawList out;
    // Painting scales to the window it is given, not to the one layout used: 1080x1920 makes one
    // unit one pixel, so the sizes below equal the canvas units.
    ui.canvas->Paint(out, {1080, 1920});  // a window of twice the layout's pixels
    // A, B, Label, Corner and Half. Label follows B at once, as children paint straight after
    // their parent and before its next sibling.
    ASSERT_EQ(out.commands.size(), 5u);
    EXPECT_EQ(out.commands[0].image.color, Color::Blue());
    EXPECT_EQ(out.commands[2].kind, UiDrawCommand::Kind::Text);
    EXPECT_EQ(out.commands[2].text.text, "Play");
    EXPECT_FLOAT_EQ(out.commands[2].text.fontSize, 40);
    const UiImageCommand& c = out.commands[3].image;
    EXPECT_EQ(c.shape, ImageShape::Circle);
    EXPECT_EQ(c.fill, FillMethod::Radial360);
    // The sign flips with the y axis: a counter-clockwise turn with y up is negative with y down.
    EXPECT_NEAR(c.rotationDegrees, -30, 1e-3);
    // The rect keeps its unrotated size, with the angle given separately, so only its centre shows
    // the effect of the turn.
    EXPECT_NEAR(c.rect.width, 100, 1e-3);
    // Rotated about its top-left pivot at pixel (0, 0): the centre swings up and to the right.
    EXPECT_NEAR(c.rect.x + 50, 50 * std::cos(0.5236f) + 50 * std::sin(0.5236f), 1e-2);
    // 43.30 - 25 = 18.30 pixels from the top, while x comes to 43.30 + 25 = 68.30.
    EXPECT_NEAR(c.rect.y + 50, 50 * std::cos(0.5236f) - 50 * std::sin(0.5236f), 1e-2);
    EXPECT_FLOAT_EQ(out.commands[4].image.color.a, 0.5f);
    const PixelRect& mid = out.commands[1].image.rect;
    EXPECT_NEAR(mid.x, 440, 1e-3);
    // 1920 / 2 - 50: the top edge, as y now counts downwards.
    EXPECT_NEAR(mid.y, 910, 1e-3);
    EXPECT_NEAR(mid.width, 200, 1e-3);
}

TEST(UiSystem, PaintsCanvasesBottomFirstBySortingOrder) {
    UiScene ui;
    Canvas* popup = ui.MakeCanvas("Popup", 5);
    Canvas* hud = ui.MakeCanvas("Hud", -1);
    ui.Image(popup->transform(), "P", {0, 0}, {10, 10});
    ui.Image(ui.Root(), "M", {0, 0}, {10, 10});
    ui.Image(hud->transform(), "H", {0, 0}, {10, 10})->color = Color::Red();
    // Made last and on the highest canvas. The red image was made after two others yet has to
    // paint first, so creation order cannot pass for sorting order.
    ui.Image(popup->transform(), "P2", {0, 0}, {10, 10})->color = Color::Green();
    UiDrawList out;
    ui.world.System<UiSystem>().Paint(out, {540, 960});
    ASSERT_EQ(out.commands.size(), 4u);
    EXPECT_EQ(out.commands[0].image.color, Color::Red());
    EXPECT_EQ(out.commands[3].image.color, Color::Green());
}

}  // namespace
