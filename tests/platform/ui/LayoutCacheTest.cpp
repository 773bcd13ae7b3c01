// The UI's caches change nothing a player or a script can see: every kind of change, laid out and
// hit-tested with caches on, gives bit for bit what working everything out afresh gives; and a
// frame in which nothing changed lays nothing out and builds no hit list.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"

using namespace platform;
using uitest::UiScene;

namespace {

// A HUD-like tree: a stretched panel with a header bar, a button and a card over it, a side
// strip, a group, and a pop-up canvas on top.
struct Hud : UiScene {
    RectTransform *panel, *header, *strip, *icon, *groupBox;
    UiImage *card, *popup;
    Button* button;
    CanvasGroup* group;
    Canvas* top;

    Hud() {
        // Anchored to all four sides, so its size follows the canvas: at 1080x1920 units it is
        // 1040x1880. The header and strip stretch with it in turn, which makes a resize travel
        // down several levels.
        panel = Element(Root(), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
        panel->sceneObject().AddComponent<UiImage>();
        header = Element(panel->transform(), "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 200});
        header->sceneObject().AddComponent<UiImage>();
        // Spans x -350 to -50 in the header and the card -220 to -20, so they overlap. Dump's grid
        // has a point in the overlap, (210, 870) at the starting size, where their sibling order
        // decides the hit.
        button = Widget<Button>(header->transform(), "Button", {-200, -20}, {300, 120});
        card = Image(header->transform(), "Card", {-120, -20}, {200, 160});
        strip = Element(panel->transform(), "Strip", {0, 0}, {0, 1}, {0, 0.5f}, {20, 0}, {180, -400});
        strip->sceneObject().AddComponent<UiImage>();
        icon = Element(Root(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -300}, {120, 120});
        icon->sceneObject().AddComponent<UiImage>();
        groupBox =
            Element(panel->transform(), "Group", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {600, 300});
        group = groupBox->sceneObject().AddComponent<CanvasGroup>();
        Image(groupBox->transform(), "Inside", {0, 0}, {400, 200});
        top = MakeCanvas("Top", 1);
        popup = Image(top->transform(), "Popup", {200, 500}, {300, 300});
        // Settles the layout first, so that each change meets filled caches and not ones still
        // being built.
        world.Step(2);
    }

    // Exact placements of every element and what the pointer hits on a grid.
    std::string Dump() {
        std::string out;
        char line[256];
        // Looks elements up by name instead of through the Hud's pointers, because a change may
        // have destroyed one; the card's pointer must not be used after that.
        for (const char* name :
             {"Panel", "Header", "Button", "Card", "Strip", "Icon", "Group", "Inside", "Popup"}) {
            SceneObject* o = world.Find(name);
            if (!o) {
                out += std::string(name) + " gone\n";
                continue;
            }
            auto* r = o->GetComponent<RectTransform>();
            Rect s = r->ScreenRect();
            Vector2 a = r->anchoredPosition();
            Vector3 p = r->transform().position();
            // %a prints floats in hexadecimal without rounding, so two dumps are equal only if the
            // values match exactly. A decimal format could hide a small difference.
            std::snprintf(line, sizeof line, "%s %a %a %a %a | %a %a | %a %a\n", name, s.x, s.y, s.width,
                          s.height, a.x, a.y, p.x, p.y);
            out += line;
        }
        UiDrawList list;
        world.System<UiSystem>().Paint(list, {270, 480});
        for (const UiDrawCommand& c : list.commands) {
            // Text commands keep their rectangle in another member than the other kinds, so it is
            // chosen by kind.
            const PixelRect& r = c.kind == UiDrawCommand::Kind::Text ? c.text.rect : c.image.rect;
            std::snprintf(line, sizeof line, "paint %d %a %a %a %a %a %a\n", static_cast<int>(c.kind), r.x,
                          r.y, r.width, r.height, c.image.color.a, c.image.rotationDegrees);
            out += line;
        }
        // Samples the centres of a 9 by 16 grid over the current screen size, so resized windows
        // are covered too. At 540x960 the cells are 60 pixels, from (30, 30) to (510, 930).
        Vector2 screen = input.screenSize();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 9; ++x)
                out += HitName({screen.x * (x + 0.5f) / 9, screen.y * (y + 0.5f) / 16}) + " ";
        return out;
    }
};

struct ChangeCase {
    const char* name;
    // Runs on a settled Hud. It may step the world itself when a change needs frames between its
    // parts.
    std::function<void(Hud&)> change;
};

// "nothing" is the baseline: it compares the two modes on the untouched tree.
const ChangeCase kChanges[] = {
    {"nothing", [](Hud&) {}},
    {"parent resized",
     [](Hud& h) {
         h.panel->SetSizeDelta({-100, -300});
     }},
    {"anchors set",
     [](Hud& h) {
         h.header->SetAnchors({0.2f, 0.8f}, {0.9f, 1});
     }},
    {"pivot set",
     [](Hud& h) {
         h.header->SetPivot({0, 0});
     }},
    {"offsets set",
     [](Hud& h) {
         // Two setters in a row without a frame between them: the second must work from the result
         // of the first.
         h.strip->SetOffsetMin({40, 60});
         h.strip->SetOffsetMax({260, -80});
     }},
    {"size with current anchors",
     [](Hud& h) { h.header->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 420); }},
    {"window resized",
     [](Hud& h) {
         h.input.SetScreenSize({1080, 1080});
     }},
    {"match changed", [](Hud& h) { h.canvas->matchWidthOrHeight = 1; }},
    {"reference resolution changed",
     [](Hud& h) {
         h.canvas->referenceResolution = {720, 1280};
     }},
    {"reparented into a stretched strip",
     [](Hud& h) { h.icon->transform().SetParent(&h.strip->transform()); }},
    {"reparented, then the window resized",
     [](Hud& h) {
         h.icon->transform().SetParent(&h.header->transform());
         // The frame lets the icon be laid out under its new parent, so the resize then has to
         // stale a placement reached through the new hierarchy.
         h.world.Step(1);
         h.input.SetScreenSize({720, 1600});
     }},
    {"changed while hidden, then shown",
     [](Hud& h) {
         // The header and the screen change while the panel is inactive, with a frame on each
         // side, so the stale placement has to survive until the panel is shown again.
         h.panel->sceneObject().SetActive(false);
         h.world.Step(1);
         h.header->SetSizeDelta({-200, 300});
         h.input.SetScreenSize({1080, 1920});
         h.world.Step(1);
         h.panel->sceneObject().SetActive(true);
     }},
    {"card sent behind the button", [](Hud& h) { h.card->transform().SetAsFirstSibling(); }},
    {"card no longer a target", [](Hud& h) { h.card->raycastTarget = false; }},
    {"card disabled", [](Hud& h) { h.card->SetEnabled(false); }},
    {"card destroyed", [](Hud& h) { h.world.Destroy(&h.card->sceneObject()); }},
    {"card scaled to nothing",
     [](Hud& h) {
         h.card->transform().SetLocalScale({0, 0, 1});
     }},
    {"card moved by code",
     [](Hud& h) {
         h.card->transform().SetPosition({100, 100, 0});
     }},
    {"header turned",
     [](Hud& h) {
         h.header->transform().SetLocalEulerAngles({0, 0, 30});
     }},
    {"group lets the pointer through", [](Hud& h) { h.group->blocksRaycasts = false; }},
    {"group faded", [](Hud& h) { h.group->alpha = 0.25f; }},
    {"group faded out", [](Hud& h) { h.group->alpha = 0; }},
    {"pop-up hidden, then shown again",
     [](Hud& h) {
         h.popup->sceneObject().SetActive(false);
         h.world.Step(1);
         h.popup->sceneObject().SetActive(true);
     }},
    {"header hidden", [](Hud& h) { h.header->sceneObject().SetActive(false); }},
    {"element built hidden, then shown",
     [](Hud& h) {
         SceneObject* o = h.world.CreateObject("Late", &h.strip->transform());
         // Switched off before its components are added and kept so for a frame, so its first
         // appearance is the SetActive(true) below.
         o->SetActive(false);
         RectTransform::Ensure(*o).Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 80});
         o->AddComponent<UiImage>();
         h.world.Step(1);
         o->SetActive(true);
     }},
    {"group disabled after letting through",
     [](Hud& h) {
         h.group->blocksRaycasts = false;
         // The frame lets the setting take effect first, so disabling the group has to undo a
         // result that may already be cached.
         h.world.Step(1);
         h.group->SetEnabled(false);
     }},
    {"pop-up canvas sorted below", [](Hud& h) { h.top->sortingOrder = -1; }},
    {"pop-up canvas disabled", [](Hud& h) { h.top->SetEnabled(false); }},
    {"header becomes a nested canvas", [](Hud& h) { h.header->sceneObject().AddComponent<Canvas>(); }},
    {"new graphic added to a live element", [](Hud& h) { h.strip->sceneObject().AddComponent<UiImage>(); }},
};

std::string PlayChange(const ChangeCase& c, bool caches) {
    // A static switch shared by all scenes, so it is set before the Hud is built and the whole run
    // uses one mode.
    UiSystem::SetCaches(caches);
    std::string out;
    {
        // The inner block destroys the scene before the switch is turned back on, so no scene
        // lives through a change of mode.
        Hud h;
        c.change(h);
        // Catches caches that are refreshed only by a frame: placements, painting and hits must
        // already reflect the change here. The second dump catches what stepping might get wrong.
        out = "at once:\n" + h.Dump();  // queries straight after the change, before a frame
        h.world.Step(2);
        out += "after two frames:\n" + h.Dump();
    }
    // Back to the setting the following tests expect; the work counts in the next test depend on
    // caches being on.
    UiSystem::SetCaches(true);
    return out;
}

TEST(UiCaches, EveryKindOfChangeLaysOutAndHitTestsAsWorkingItAllOutAfresh) {
    // Compares whole dumps as text, so a difference in any placement, paint command or grid hit
    // fails the case.
    for (const ChangeCase& c : kChanges) EXPECT_EQ(PlayChange(c, true), PlayChange(c, false)) << c.name;
}

TEST(UiCaches, AnUnchangedFrameLaysNothingOutAndAChangeOnlyItsSubtree) {
    Hud h;
    UiSystem& ui = h.world.System<UiSystem>();
    h.Move({270, 480});
    h.world.Step(2);
    // A copy, not a reference: the counters keep growing, so the checks compare later readings
    // with this one.
    const UiSystem::Work settled = ui.work();
    // The pointer moving over unchanged UI hit-tests without laying out or rebuilding anything.
    for (int i = 0; i < 10; ++i) {
        h.Move({270.f + static_cast<float>(i) * 7, 480});
        h.world.Step(1);
    }
    EXPECT_EQ(ui.work().layouts, settled.layouts);
    EXPECT_EQ(ui.work().listBuilds, settled.listBuilds);

    // The header and its two children are worked out again; the panel, strip and group are not.
    h.header->SetSizeDelta({-20, 260});
    h.world.Step(1);
    EXPECT_EQ(ui.work().layouts - settled.layouts, 3u);
    EXPECT_EQ(ui.work().listBuilds, settled.listBuilds);  // a resize is no change of hierarchy

    // Hiding and showing a pop-up relays only the pop-up and builds no list.
    const Vector2 popupCentre = UiScene::Centre(*h.popup);
    // Taken after the centre is read, so any work that query caused is not charged to the pop-up.
    const UiSystem::Work shown = ui.work();
    h.popup->sceneObject().SetActive(false);
    h.world.Step(1);
    // The pop-up's centre is at (370, 730), clear of the header and strip, so the panel is what
    // lies beneath it.
    EXPECT_EQ(h.HitName(popupCentre), "Panel");
    h.popup->sceneObject().SetActive(true);
    h.world.Step(1);
    EXPECT_EQ(h.HitName(popupCentre), "Popup");
    EXPECT_EQ(ui.work().layouts - shown.layouts, 1u);
    EXPECT_EQ(ui.work().listBuilds, shown.listBuilds);

    // A window resize stales every element once.
    const UiSystem::Work before = ui.work();
    h.input.SetScreenSize({1080, 1920});
    h.world.Step(3);
    // Two canvases plus the nine elements that Dump lists. Three frames were stepped, so a count
    // of 11 also shows that the later frames repeated nothing.
    EXPECT_EQ(ui.work().layouts - before.layouts, 11u);  // both canvases, every element
}

}  // namespace
