// A small UI scene for the UI and input tests: a fresh world with an input system, an event
// dispatcher and a canvas; elements placed by anchors; a mouse that presses, moves and releases.
#pragma once

#include <string>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

using namespace platform;

// Sets up a world with one canvas, plus the shortcuts UI tests use to fill it and to act as its
// user. Building goes in layers: Element places an anchored object, Box centres it, Image adds a
// graphic and Widget puts a control on top. The input helpers hand events to the input system, and
// a test then steps the world so that widgets respond; Click and PressKey do that stepping
// themselves. Builders take canvas units, pointer helpers take screen pixels.
struct UiScene {
    // Must stay declared before `input`, which the constructor binds to a system taken from this
    // world.
    World world;
    InputSystem& input;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;

    explicit UiScene(Vector2 screen = {540, 960}) : input(world.System<InputSystem>()) {
        // The window gets its size before the canvas is made; the default 540x960 gives a scale of
        // 0.5.
        input.SetScreenSize(screen);
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
    }

    Canvas* MakeCanvas(std::string name, int sortingOrder = 0) {
        Canvas* c = world.CreateObject(std::move(name))->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    Transform& Root() { return canvas->transform(); }

    RectTransform* Element(Transform& parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
        SceneObject* o = world.CreateObject(std::move(name), &parent);
        RectTransform& r = RectTransform::Ensure(*o);
        r.Set(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
        return &r;
    }

    // Anchored at its parent's centre; `centre` in canvas units from there.
    RectTransform* Box(Transform& parent, std::string name, Vector2 centre, Vector2 size) {
        return Element(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
    }

    UiImage* Image(Transform& parent, std::string name, Vector2 centre, Vector2 size) {
        return Box(parent, std::move(name), centre, size)->sceneObject().AddComponent<UiImage>();
    }

    template <class W>
    W* Widget(Transform& parent, std::string name, Vector2 centre, Vector2 size) {
        // The image goes on before the control, so the object already has a Graphic to be tinted
        // and hit when W is added.
        SceneObject& o = Image(parent, std::move(name), centre, size)->sceneObject();
        return o.AddComponent<W>();
    }

    Button* MakeButton(std::string name, Vector2 centre, Vector2 size = {200, 100}) {
        return Widget<Button>(Root(), std::move(name), centre, size);
    }

    // The object must carry a RectTransform, as the lookup is used unchecked. The result is in
    // pixels, ready for Click or Down.
    static Vector2 Centre(const Behaviour& b) { return b.GetComponent<RectTransform>()->ScreenCenter(); }

    void Feed(InputEvent::Kind kind, Vector2 p, int finger = -1) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        e.finger = finger;
        input.Feed(e);
    }
    void Down(Vector2 p, int finger = -1) { Feed(InputEvent::Kind::PointerDown, p, finger); }
    void Up(Vector2 p, int finger = -1) { Feed(InputEvent::Kind::PointerUp, p, finger); }
    void Move(Vector2 p, int finger = -1) { Feed(InputEvent::Kind::PointerMove, p, finger); }
    void Key(InputEvent::Kind kind, std::string key) {
        InputEvent e;
        e.kind = kind;
        e.key = std::move(key);
        input.Feed(e);
    }
    // The whole string travels in one event, so an input field reports it as one change, not one
    // per letter.
    void Type(std::string text) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = std::move(text);
        input.Feed(e);
    }
    // Down and up fall in separate frames, so each call moves the world on by two.
    void PressKey(std::string key) {
        Key(InputEvent::Kind::KeyDown, key);
        world.Step(1);
        Key(InputEvent::Kind::KeyUp, key);
        world.Step(1);
    }
    // Press, one frame held, release, one frame after.
    void Click(Vector2 p) {
        Down(p);
        world.Step(1);
        Up(p);
        world.Step(1);
    }

    // Names the topmost graphic a press at p would reach, across canvases.
    std::string HitName(Vector2 p) {
        Graphic* g = world.System<UiSystem>().Raycast(p);
        return g ? g->sceneObject().name() : "none";
    }
};

}  // namespace uitest
