// The UI event dispatcher: hit-testing order, click rules, hover, drags, selection, whether the
// pointer is over UI, and which dispatcher works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"

using namespace platform;
using uitest::UiScene;

namespace {

// Logs every pointer event it receives as "<object>:<event>".
struct Probe : Behaviour,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerClickHandler,
               IPointerEnterHandler,
               IPointerExitHandler,
               IBeginDragHandler,
               IDragHandler,
               IEndDragHandler {
    // Must point at a vector before the first pointer event, because Write dereferences it
    // unchecked. Several probes may share one vector, which then records the order of events
    // across objects.
    std::vector<std::string>* log = nullptr;
    void Write(const char* what) { log->push_back(name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    void OnBeginDrag(PointerEventData&) override { Write("begin-drag"); }
    void OnDrag(PointerEventData&) override { Write("drag"); }
    void OnEndDrag(PointerEventData&) override { Write("end-drag"); }
};

// Only drags: a scrolling list.
struct DragOnly : Behaviour, IDragHandler, IBeginDragHandler {
    // There is no press or click handler here, so a child button keeps the press while this object
    // receives the drag. begins counts drags started, drags counts movements delivered.
    int drags = 0, begins = 0;
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnBeginDrag(PointerEventData&) override { ++begins; }
};

// Canvas units at 540x960 are half-size pixels around the screen centre (270, 480).
struct HitScene : UiScene {
    HitScene() {
        Canvas* overlay = MakeCanvas("Overlay", 10);  // made first, but sorted above
        // Covers x 100 to 200, inside Front's -200 to 200, so a hit on Badge at 150 shows that
        // canvas sorting outranks creation order.
        Image(overlay->transform(), "Badge", {150, 0}, {100, 100});
        // The first sibling and the largest image: it reaches 500 units each way, so a point that
        // passes through something else reports "Back" instead of "none".
        Image(Root(), "Back", {0, 0}, {1000, 1000});
        MakeButton("Front", {0, 0}, {400, 200});
        // Lies over Front's left part as a later sibling. Only the component is disabled, not the
        // object, and that alone must take it out of hit-testing.
        Image(Root(), "Switched off", {-150, 0}, {100, 100})->SetEnabled(false);
        // Not interactable but still drawn and still a raycast target, unlike Hidden below, whose
        // whole object is inactive and lets Back be hit.
        MakeButton("Disabled", {0, 300}, {400, 200})->SetInteractable(false);
        MakeButton("Hidden", {0, -300}, {400, 200})->sceneObject().SetActive(false);
        Image(Root(), "Ghost", {300, 0}, {200, 200})->raycastTarget = false;
        Image(Root(), "Faded", {-300, 300}, {200, 200});
        Image(Root(), "Covered", {-300, 300}, {100, 100});  // later sibling: on top of Faded
        // The group sits on the parent while the image is its child, so this covers blocksRaycasts
        // reaching down to descendants.
        SceneObject& panel = Box(Root(), "Panel", {-300, -300}, {300, 300})->sceneObject();
        panel.AddComponent<CanvasGroup>()->blocksRaycasts = false;
        Image(panel.transform(), "InPanel", {0, 0}, {100, 100});
    }
    // Turns canvas units into screen pixels: {300, 0} becomes (420, 480). {0, 700} becomes (270,
    // 830), past Back's edge at 480 + 250 = 730, hence "none".
    Vector2 At(Vector2 units) { return {270 + units.x * 0.5f, 480 + units.y * 0.5f}; }
};

TEST(EventSystem, HitTestingPicksTheTopmostRaycastTarget) {
    struct Case {
        Vector2 units;
        const char* hit;
    };
    // Covered spans x -350 to -250 and Faded -400 to -200, so -300 meets both and the later
    // sibling wins, while -370 meets Faded alone.
    const Case cases[] = {
        {{0, 0}, "Front"},      {{-150, 0}, "Front"},   {{150, 0}, "Badge"},
        {{300, 0}, "Back"},  // the ghost lets it through
        {{0, 300}, "Disabled"}, {{0, -300}, "Back"},    {{-300, 300}, "Covered"},
        {{-370, 300}, "Faded"}, {{-300, -300}, "Back"},  // group blocks nothing
        {{0, 700}, "none"},
    };
    HitScene ui;
    for (const Case& c : cases) EXPECT_EQ(ui.HitName(ui.At(c.units)), c.hit) << c.units.x << "," << c.units.y;
}

TEST(EventSystem, ADisabledButtonSwallowsThePressWithoutClicking) {
    HitScene ui;
    int backClicks = 0, disabledClicks = 0;
    SceneObject* back = ui.world.Find("Back");
    // Back gets a button of its own so that a press leaking through Disabled would show up as a
    // click here.
    back->AddComponent<Button>()->onClick.Subscribe(&backClicks, 0, [&] { ++backClicks; });
    auto* disabled = ui.world.Find("Disabled")->GetComponent<Button>();
    disabled->onClick.Subscribe(&disabledClicks, 0, [&] { ++disabledClicks; });
    ui.Click(ui.At({0, 300}));
    EXPECT_EQ(disabledClicks, 0);
    EXPECT_EQ(backClicks, 0);
    // Shows that Back's button does react to clicks, so the zero above means the press was
    // swallowed and not that Back was deaf.
    ui.Click(ui.At({300, 0}));  // through the ghost image
    EXPECT_EQ(backClicks, 1);
    // Same button and same point as the first click; only the flag differs, so the flag is what
    // held the click back.
    disabled->SetInteractable(true);
    ui.Click(ui.At({0, 300}));
    EXPECT_EQ(disabledClicks, 1);
}

TEST(EventSystem, AClickIsAPressAndReleaseOnTheSameButton) {
    enum Op { Down, Move, Up };
    struct Step {
        Op op;
        char where;  // 'A', 'B' or 'x' (nothing)
        // False leaves out the frame after this step, so the next operation arrives in the same
        // frame. A press and release that close together must still make a click.
        bool stepAfter = true;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicksA, clicksB;
    };
    const std::vector<Case> cases = {
        {"down and up on A", {{Down, 'A'}, {Up, 'A'}}, 1, 0},
        {"down and up within one frame", {{Down, 'A', false}, {Up, 'A'}}, 1, 0},
        {"down on A, up on B", {{Down, 'A'}, {Move, 'B'}, {Up, 'B'}}, 0, 0},
        {"down on A, out and back, up on A", {{Down, 'A'}, {Move, 'x'}, {Move, 'A'}, {Up, 'A'}}, 1, 0},
        {"down outside, up on B", {{Down, 'x'}, {Move, 'B'}, {Up, 'B'}}, 0, 0},
        {"held on A without release", {{Down, 'A'}, {Move, 'A'}}, 0, 0},
    };
    // A fresh scene for every case, so no held press, hover or selection carries over. "held on A
    // without release" ends with the pointer still down.
    for (const Case& c : cases) {
        UiScene ui;
        Button* a = ui.MakeButton("A", {-250, 0});
        Button* b = ui.MakeButton("B", {250, 0});
        int clicksA = 0, clicksB = 0;
        a->onClick.Subscribe(&clicksA, 0, [&] { ++clicksA; });
        b->onClick.Subscribe(&clicksB, 0, [&] { ++clicksB; });
        for (const Step& s : c.steps) {
            // The buttons' centres are at (145, 480) and (395, 480); 'x' is a point near the
            // screen corner, away from both.
            Vector2 p = s.where == 'A'   ? UiScene::Centre(*a)
                        : s.where == 'B' ? UiScene::Centre(*b)
                                         : Vector2{10, 10};
            if (s.op == Down) ui.Down(p);
            if (s.op == Move) ui.Move(p);
            if (s.op == Up) ui.Up(p);
            if (s.stepAfter) ui.world.Step(1);
        }
        // Extra frames let a late or repeated click arrive before the counts are compared.
        ui.world.Step(2);
        EXPECT_EQ(clicksA, c.clicksA) << c.name;
        EXPECT_EQ(clicksB, c.clicksB) << c.name;
    }
}

TEST(EventSystem, PunchedShakenAndMovedButtonsAreHitWhereTheyAre) {
    UiScene ui;
    Button* b = ui.MakeButton("Buy", {0, 0}, {200, 100});  // 100x50 pixels around (270, 480)
    int clicks = 0;
    b->onClick.Subscribe(&clicks, 0, [&] { ++clicks; });
    Transform& t = b->transform();

    // The scale makes the half-width 50 * 1.3 = 65 pixels and the half-height 25 * 1.3 = 32.5.
    t.SetLocalScale({1.3f, 1.3f, 1});   // mid punch
    t.SetLocalEulerAngles({0, 0, 12});  // mid shake
    ui.Click({270, 480});
    EXPECT_EQ(clicks, 1);
    // Turned back by 12 degrees, the offset of 62 is about 61 along the button and 13 across it,
    // within 65 and 32.5. Without the scale the limit would be 50 and the click would miss.
    ui.Click({270 + 62, 480});  // inside only because of the punch
    EXPECT_EQ(clicks, 2);

    t.SetLocalScale({1, 1, 1});
    t.SetLocalEulerAngles({0, 0, 0});
    // The position is in screen pixels, as the click at (400, 700) below confirms. The old place
    // must stop reacting as well as the new one starting to.
    t.SetPosition({400, 700, 0});  // a tween moved it
    ui.Click({270, 480});
    EXPECT_EQ(clicks, 2);
    ui.Click({400, 700});
    EXPECT_EQ(clicks, 3);

    // At zero scale the button has no area, so even a click exactly on its centre must miss.
    t.SetLocalScale({0, 0, 1});  // the first frame of a grow-in
    ui.Click({400, 700});
    EXPECT_EQ(clicks, 3);
}

TEST(EventSystem, EnterAndExitFollowTheHierarchyBetweenHoveredObjects) {
    UiScene ui;
    std::vector<std::string> log;
    // Parent is a plain box without an image, so it isn't hit itself. Its events come from the
    // pointer being over one of its children.
    auto* parent = ui.Box(ui.Root(), "Parent", {0, 0}, {600, 200})->sceneObject().AddComponent<Probe>();
    auto* a = ui.Image(parent->transform(), "A", {-150, 0}, {200, 200})->sceneObject().AddComponent<Probe>();
    auto* b = ui.Image(parent->transform(), "B", {150, 0}, {200, 200})->sceneObject().AddComponent<Probe>();
    parent->log = a->log = b->log = &log;

    ui.Move(UiScene::Centre(*a));
    ui.world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "Parent:enter"}));
    log.clear();
    // Parent is an ancestor of both A and B, so the pointer has not left it and it gets neither
    // exit nor enter.
    ui.Move(UiScene::Centre(*b));
    ui.world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "B:enter"}));
    log.clear();
    // Nothing is hovered in the corner, so the whole chain is left, child before parent, the same
    // order as on entering.
    ui.Move({5, 5});
    ui.world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B:exit", "Parent:exit"}));
}

TEST(EventSystem, DragsStartPastTheThresholdAndGoToTheNearestDragHandler) {
    UiScene ui;
    std::vector<std::string> log;
    auto* knob = ui.Image(ui.Root(), "Knob", {0, 0}, {200, 200})->sceneObject().AddComponent<Probe>();
    knob->log = &log;
    Vector2 c = UiScene::Centre(*knob);
    ui.Down(c);
    ui.world.Step(1);
    // The press stays a possible click: the expected log has no drag event for this move.
    ui.Move(c + Vector2{4, 0});  // under the 10-pixel threshold
    ui.world.Step(1);
    // Crossing the threshold delivers begin-drag and the first drag for the same movement, so the
    // log holds both from one move.
    ui.Move(c + Vector2{30, 0});
    ui.world.Step(1);
    ui.world.Step(1);  // no movement: no drag event
    ui.Up(c + Vector2{30, 0});
    ui.world.Step(1);
    // Knob handles both the press and the drag, so the drag does not cost it its click. The order
    // on release is up, click, end-drag.
    EXPECT_EQ(log, (std::vector<std::string>{"Knob:enter", "Knob:down", "Knob:begin-drag", "Knob:drag",
                                             "Knob:up", "Knob:click", "Knob:end-drag"}));

    // A button inside a scrolling list: the list takes the drag, the button loses its click.
    auto* list = ui.Box(ui.Root(), "List", {0, -500}, {600, 400})->sceneObject().AddComponent<DragOnly>();
    auto* item = ui.Widget<Button>(list->transform(), "Item", {0, 0}, {400, 100});
    int clicks = 0;
    item->onClick.Subscribe(&clicks, 0, [&] { ++clicks; });
    Vector2 p = UiScene::Centre(*item);
    ui.Down(p);
    ui.world.Step(1);
    EXPECT_TRUE(item->isPressed());
    // 40 pixels is past the threshold, so the list begins its drag and the item's press is
    // cancelled while the pointer is still down.
    ui.Move(p + Vector2{0, 40});
    ui.world.Step(1);
    EXPECT_FALSE(item->isPressed());
    // Back over the item before release: by position alone this would be a click, so the zero
    // below comes from the cancelled press. This move is also the second drag the list counts.
    ui.Move(p);
    ui.world.Step(1);
    ui.Up(p);
    ui.world.Step(1);
    EXPECT_EQ(list->begins, 1);
    EXPECT_EQ(list->drags, 2);
    EXPECT_EQ(clicks, 0);
}

TEST(EventSystem, APressSelectsTheNearestInteractableSelectableAndClearsOtherwise) {
    UiScene ui;
    Button* play = ui.MakeButton("Play", {0, 400});
    Button* locked = ui.MakeButton("Locked", {0, 0});
    locked->SetInteractable(false);
    auto* field = ui.Widget<InputField>(ui.Root(), "Name", {0, -400}, {400, 100});
    // The label is what the pointer hits, being drawn over its parent. Selection has to climb from
    // it to the button.
    UiImage* label = ui.Image(play->transform(), "Label", {0, 0}, {100, 50});  // child of the button
    ui.Image(ui.Root(), "Backdrop", {0, 800}, {300, 100});

    struct Case {
        Vector2 at;
        SceneObject* selected;
    };
    // Order matters: each case that expects nullptr follows one that selected something, so it
    // proves that the press cleared the selection and not merely that nothing was selected.
    const Case cases[] = {
        {UiScene::Centre(*play), &play->sceneObject()},
        {UiScene::Centre(*field), &field->sceneObject()},
        {{5, 5}, nullptr},
        {UiScene::Centre(*label), &play->sceneObject()},
        {UiScene::Centre(*locked), nullptr},
        {UiScene::Centre(*field), &field->sceneObject()},
        {ui.world.Find("Backdrop")->GetComponent<RectTransform>()->ScreenCenter(), nullptr},
    };
    for (const Case& c : cases) {
        ui.Click(c.at);
        EXPECT_EQ(ui.events->currentSelectedGameObject(), c.selected) << c.at.x << "," << c.at.y;
    }
    // The last press, on the backdrop, took the selection away from the field, and its focus went
    // with it.
    EXPECT_FALSE(field->isFocused());
    // Selecting from code gives the field focus without any press.
    ui.events->SetSelectedGameObject(&field->sceneObject());
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(field->isSelected());
}

TEST(EventSystem, PointerOverUiCountsOnlyRaycastTargets) {
    HitScene ui;
    struct Case {
        Vector2 units;
        bool over;
    };
    // Disabled counts as UI although it cannot be clicked. At {-300, -300} the group lets the
    // pointer through, but Back lies behind it.
    const Case cases[] = {{{0, 0}, true}, {{0, 300}, true}, {{0, 700}, false}, {{-300, -300}, true}};
    for (const Case& c : cases) {
        ui.Move(ui.At(c.units));
        ui.world.Step(1);
        EXPECT_EQ(ui.events->IsPointerOverGameObject(), c.over) << c.units.x << "," << c.units.y;
    }
    // The pointer still rests at {-300, -300} from the last case. No frame is stepped, so the
    // query must notice the changed flag at once.
    ui.world.Find("Back")->GetComponent<UiImage>()->raycastTarget = false;
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());  // the panel's group lets the pointer through

    // A finger counts while it touches, not after it lifted.
    Vector2 front = ui.At({0, 0});
    // The hovering pointer is over no target by now, so from here a true answer can only come from
    // this touch.
    ui.Down(front, 0);
    ui.world.Step(1);
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());
    ui.Up(front, 0);
    ui.world.Step(1);
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());  // the release frame
    ui.world.Step(1);
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
}

TEST(EventSystem, OnlyTheFirstActiveDispatcherWorks) {
    UiScene ui;
    // Both dispatchers are active at this point; the first one stays current.
    EventSystem* second = ui.world.CreateObject("EventSystem 2")->AddComponent<EventSystem>();
    EXPECT_EQ(ui.world.FindObjectsOfType<EventSystem>().size(), 2u);
    EXPECT_EQ(EventSystem::current(), ui.events);
    Button* b = ui.MakeButton("Go", {0, 0});
    int clicks = 0;
    b->onClick.Subscribe(&clicks, 0, [&] { ++clicks; });
    // One click counted with two dispatchers present: if both handled the input, the count would
    // be 2.
    ui.Click(UiScene::Centre(*b));
    EXPECT_EQ(clicks, 1);
    // Deactivating the current dispatcher hands the role to the second at once, and input reaches
    // the button through it.
    ui.events->sceneObject().SetActive(false);
    EXPECT_EQ(EventSystem::current(), second);
    ui.Click(UiScene::Centre(*b));
    EXPECT_EQ(clicks, 2);
    // With no active dispatcher left, current() is null and the click reaches nothing.
    second->sceneObject().SetActive(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    ui.Click(UiScene::Centre(*b));
    EXPECT_EQ(clicks, 2);
}

}  // namespace

namespace {

TEST(EventSystem, ScriptedPressesClickWidgetsByName) {
    UiScene ui;
    Button* play = ui.MakeButton("Play", {-200, 300});
    Button* hiddenShop = ui.MakeButton("Shop", {200, 300});
    // The Shop object exists but is inactive, so the script's look-up by name must reject it.
    hiddenShop->sceneObject().SetActive(false);
    int clicks = 0;
    play->onClick.Subscribe(&clicks, 0, [&] { ++clicks; });
    std::string error;
    auto script = ScriptedInput::Parse("0 press Play\n0.5 press Shop\n1 press Play\n", "menu.txt", &error);
    // Stops the test here on a parse error, since the script is dereferenced below.
    ASSERT_TRUE(script) << error;
    LogCapture logs;
    ui.input.Play(*script);
    // Enough frames to get past the last command at time 1. Two clicks mean that the failed press
    // in between did not stop the script.
    ui.world.Step(70);
    EXPECT_EQ(clicks, 2);
    // The file name comes from the second argument to Parse, and the 2 is the command's line
    // within the script text.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "menu.txt:2: press: no active widget named \"Shop\""));
    // failed and finished are independent: a script with a failed command still runs to its end.
    EXPECT_TRUE(ui.input.script()->failed());
    EXPECT_TRUE(ui.input.script()->finished());

    // Without a working dispatcher nothing can be pressed.
    ui.events->SetEnabled(false);
    EXPECT_FALSE(ui.input.ResolveWidget("Play"));
}

}  // namespace
