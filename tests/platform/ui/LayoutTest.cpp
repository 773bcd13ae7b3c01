// Canvas scaling and rect-transform layout: anchors, pivots, window sizes, and how layout and
// the object's Transform stay in step.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/math/Quaternion.h"

using namespace platform;
using uitest::UiScene;

namespace {

// Checks where anchored elements land on screen and how that result passes between layout and the
// Transform. The tests build a UiScene at a given window size, place elements in canvas units, and
// compare ScreenRect, position() and anchoredPosition() with values worked out by hand. The canvas
// scale links the two spaces: 0.5 at 540x960, 1 at 1080x1920 and 0.75 at 1080x1080. Tests that
// read a Transform after a window change step the world first, because layout runs within the
// step.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

struct CanvasScaleCase {
    Vector2 screen;
    float match;
    float scale;
};

// The blend is geometric, not a plain average: at 1080x1080 the width ratio is 1 and the height
// ratio 1080 / 1920 = 0.5625, so a match of 0.5 gives sqrt(1 * 0.5625) = 0.75, where averaging
// would give 0.78125.
TEST(Canvas, ScaleBlendsWidthAndHeightRatios) {
    const CanvasScaleCase cases[] = {
        {{540, 960}, 0.5f, 0.5f},     {{1080, 1920}, 0.5f, 1.f},   {{1080, 1080}, 0.f, 1.f},
        {{1080, 1080}, 1.f, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f},
    };
    for (const auto& c : cases) {
        UiScene ui(c.screen);
        ui.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // The canvas measures the window in its own units, so size times scale must give the
        // window back: 1080 / 0.75 = 1440 units for the square window at match 0.5.
        Vector2 size = ui.canvas->size();
        EXPECT_NEAR(size.x * c.scale, c.screen.x, 1e-2);
        EXPECT_NEAR(size.y * c.scale, c.screen.y, 1e-2);
    }
}

struct LayoutCase {
    const char* name;
    // `size` is added to the span between the anchors, so it may be negative: a full stretch with
    // -40 is 1080 - 40 = 1040 units wide, 520 pixels at scale 0.5. `position` runs from the anchor
    // point to the pivot.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    bool inPanel;  // a child of the centred panel row
    Rect at540x960, at1080x1920, at1080x1080;
};

// Screen rects are pixels with the origin bottom-left. 1080x1080 gives a 1440x1440 canvas at 0.75.
const LayoutCase kLayouts[] = {
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     false,
     {10, 10, 520, 940},
     {20, 20, 1040, 1880},
     {15, 15, 1050, 1050}},
    {"top-left corner",
     {0, 1},
     {0, 1},
     {0, 1},
     {30, -50},
     {200, 100},
     false,
     {15, 885, 100, 50},
     {30, 1770, 200, 100},
     {22.5f, 967.5f, 150, 75}},
    {"bottom-right corner",
     {1, 0},
     {1, 0},
     {1, 0},
     {-10, 20},
     {300, 120},
     false,
     {385, 10, 150, 60},
     {770, 20, 300, 120},
     {847.5f, 15, 225, 90}},
    {"centred, offset",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, -200},
     {400, 200},
     false,
     {220, 330, 200, 100},
     {440, 660, 400, 200},
     {465, 315, 300, 150}},
    {"bottom bar",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 0},
     {0, 160},
     false,
     {0, 0, 540, 80},
     {0, 0, 1080, 160},
     {0, 0, 1080, 120}},
    {"panel's top-right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {50, 50},
     true,
     {390, 400, 25, 25},
     {780, 800, 50, 50},
     {720, 420, 37.5f, 37.5f}},
};

TEST(RectTransform, AnchorsAndPivotsPlaceElementsAtEveryWindowSize) {
    for (Vector2 screen : {Vector2{540, 960}, Vector2{1080, 1920}, Vector2{1080, 1080}}) {
        UiScene ui(screen);
        // Null until the "centred, offset" row has been built, so a row with inPanel set must
        // stand after that one in kLayouts.
        RectTransform* panel = nullptr;
        for (const LayoutCase& c : kLayouts) {
            Transform& parent = c.inPanel ? panel->transform() : ui.Root();
            RectTransform* r =
                ui.Element(parent, c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
            if (std::string(c.name) == "centred, offset") panel = r;
            // Height 960 singles out the small window and equal sides the square one; what is left
            // is 1080x1920.
            const Rect& want = screen.y == 960        ? c.at540x960
                               : screen.x == screen.y ? c.at1080x1080
                                                      : c.at1080x1920;
            // For the panel's corner at 540x960: the panel's top-right is (420, 430), 10 units
            // inwards is (415, 425), and a 25-pixel square hung there by its own top-right pivot
            // starts at (390, 400).
            ExpectRect(r->ScreenRect(), want,
                       std::string(c.name) + " at " + std::to_string(int(screen.x)) + "x" +
                           std::to_string(int(screen.y)));
        }
    }
}

TEST(RectTransform, ResizingTheWindowKeepsAnchoredPositionsAndTheLayoutPassMovesTransforms) {
    UiScene ui({540, 960});
    RectTransform* corner = ui.Element(ui.Root(), "corner", {0, 1}, {0, 1}, {0, 1}, {30, -50}, {200, 100});
    ui.world.Step(1);
    Vector3 before = corner->transform().position();  // the pivot: the element's top-left corner
    EXPECT_NEAR(before.x, 15, 1e-3);
    EXPECT_NEAR(before.y, 935, 1e-3);

    ui.input.SetScreenSize({1080, 1920});
    ui.world.Step(1);  // layout runs at the input phase; no RectTransform query in between
    // Reading the Transform rather than ScreenRect shows that the step itself wrote the new place:
    // 1920 - 50 = 1870 at scale 1.
    Vector3 after = corner->transform().position();
    EXPECT_NEAR(after.x, 30, 1e-3);
    EXPECT_NEAR(after.y, 1870, 1e-3);
    EXPECT_NEAR(corner->anchoredPosition().x, 30, 1e-4);
    EXPECT_NEAR(corner->anchoredPosition().y, -50, 1e-4);
}

// Position flows both ways: SetPosition on the Transform is turned back into an anchored position,
// and layout then works out pixels from that, which is why the move also survives a change of
// window size.
TEST(RectTransform, MovingTheTransformMovesTheElementAndSurvivesLayout) {
    UiScene ui({540, 960});
    RectTransform* box = ui.Box(ui.Root(), "box", {0, 0}, {100, 100});
    ui.world.Step(1);
    // A tween writes world positions in screen pixels.
    box->transform().SetPosition({370, 580, 0});
    EXPECT_NEAR(box->anchoredPosition().x, 200, 1e-3);  // (370 - 270) / 0.5
    // (580 - 480) / 0.5
    EXPECT_NEAR(box->anchoredPosition().y, 200, 1e-3);
    ui.world.Step(3);
    EXPECT_NEAR(box->transform().position().x, 370, 1e-3);  // layout did not pull it back

    ui.input.SetScreenSize({1080, 1920});
    ui.world.Step(1);
    EXPECT_NEAR(box->transform().position().x, 740, 1e-3);  // 540 + 200
    EXPECT_NEAR(box->transform().position().y, 1160, 1e-3);

    box->SetAnchoredPosition({-100, 0});
    // No step in between: the new anchored position shows in the Transform at once, 540 - 100 =
    // 440.
    EXPECT_NEAR(box->transform().position().x, 440, 1e-3);
    // Changing anchors keeps the anchored position relative to the new anchors.
    box->SetAnchors({0, 0}, {0, 0});
    // Same numbers, new origin: (-100, 0) now counts from the bottom-left corner, which puts the
    // centre left of the window.
    EXPECT_NEAR(box->ScreenCenter().x, -100, 1e-3);
    EXPECT_NEAR(box->ScreenCenter().y, 0, 1e-3);
}

TEST(RectTransform, ScaleAndRotationOfTheTransformShapeTheScreenRect) {
    UiScene ui({1080, 1920});
    RectTransform* box = ui.Box(ui.Root(), "box", {0, 0}, {200, 100});
    box->transform().SetLocalEulerAngles({0, 0, 90});
    // The rect bounds the turned element: 200x100 about (540, 960) becomes 100x200, starting at
    // 540 - 50 and 960 - 100.
    ExpectRect(box->ScreenRect(), {490, 860, 100, 200}, "quarter turn");
    box->transform().SetLocalEulerAngles({0, 0, 0});
    box->transform().SetLocalScale({2, 2, 1});
    ExpectRect(box->ScreenRect(), {340, 860, 400, 200}, "doubled");
    // Children scale with their parent.
    RectTransform* child = ui.Element(box->transform(), "child", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    // The child hangs on its parent's bottom-left corner, which doubling moved to (340, 860), and
    // its own 10 units become 20.
    ExpectRect(child->ScreenRect(), {340, 860, 20, 20}, "child of the doubled box");
}

TEST(RectTransform, SizeWithCurrentAnchorsOffsetsAndScreenConversions) {
    UiScene ui({540, 960});
    RectTransform* bar = ui.Element(ui.Root(), "bar", {0.25f, 0}, {0.75f, 0}, {0, 0}, {0, 0}, {0, 50});
    EXPECT_NEAR(bar->rect().width, 540, 1e-3);  // half the 1080-unit canvas
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(bar->rect().width, 300, 1e-3);
    // The anchors stand 540 units apart, so a width of 300 is stored as 300 - 540 = -240.
    EXPECT_NEAR(bar->sizeDelta().x, -240, 1e-3);
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_NEAR(bar->rect().height, 80, 1e-3);

    RectTransform* panel = ui.Element(ui.Root(), "panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->SetOffsetMin({20, 30});
    panel->SetOffsetMax({-40, -50});
    // Offsets move the corners in canvas units: width 1080 - 20 - 40 = 1020 and height 1920 - 30 -
    // 50 = 1840, halved to 510 and 920 pixels.
    ExpectRect(panel->ScreenRect(), {10, 15, 510, 920}, "offsets");

    // The world position is the pivot in screen pixels; ScreenToCanvas undoes the Transform.
    Vector2 pivot = RectTransform::WorldToScreen(bar->transform().position());
    // A pivot of 0 keeps the bar's left edge on its left anchor through the resize: 0.25 * 540 =
    // 135.
    EXPECT_NEAR(pivot.x, 135, 1e-3);
    EXPECT_NEAR(pivot.y, 0, 1e-3);
    Vector2 local = bar->ScreenToCanvas({pivot.x + 50, pivot.y + 10});
    // 50 pixels / 0.5 = 100 units, counted from the pivot.
    EXPECT_NEAR(local.x, 100, 1e-3);
    EXPECT_NEAR(local.y, 20, 1e-3);
}

TEST(RectTransform, ReparentingKeepsTheTransformAndAnchoredPositionFollows) {
    UiScene ui({1080, 1920});
    RectTransform* left = ui.Element(ui.Root(), "left", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0});
    RectTransform* icon = ui.Box(ui.Root(), "icon", {100, 100}, {50, 50});
    ui.world.Step(1);
    Vector3 world = icon->transform().position();
    icon->transform().SetParent(&left->transform());
    ui.world.Step(1);
    EXPECT_NEAR(icon->transform().position().x, world.x, 1e-3);
    EXPECT_NEAR(icon->transform().position().y, world.y, 1e-3);
    // The icon's pivot stays at 540 + 100 = 640 while its anchor point becomes the strip's centre
    // at 150, so the anchored position has to absorb the difference.
    EXPECT_NEAR(icon->anchoredPosition().x, 640 - 150, 1e-3);  // from the centre of the 300-unit strip
}

}  // namespace
