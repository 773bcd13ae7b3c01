// Builders of scene content; see SceneKit.h.
#include "scenes/SceneKit.h"

#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace scenes {

using namespace platform;

// The pose is set after parenting and in local terms, so the parent's own position, rotation and
// scale apply on top of it.
SceneObject* Child(SceneObject& parent, const std::string& name, Vector3 localPosition,
                   Quaternion localRotation, Vector3 localScale) {
    SceneObject* o = parent.world().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(localPosition);
    o->transform().SetLocalRotation(localRotation);
    o->transform().SetLocalScale(localScale);
    return o;
}

Material Lit(Color color, float specular) {
    Material m = Material::Lit(color);
    m.specular = specular;
    return m;
}

// Returns the renderer rather than the object; callers reach the child through it.
MeshRenderer* Shape(SceneObject& parent, const std::string& name, const Mesh& mesh, const Material& material,
                    Vector3 localPosition, Vector3 localScale, Quaternion localRotation) {
    SceneObject* o = Child(parent, name, localPosition, localRotation, localScale);
    return o->AddComponent<MeshRenderer>(mesh, material);
}

// Goes through the material overload with Lit's default shine; build a Material yourself to get
// another one.
MeshRenderer* Shape(SceneObject& parent, const std::string& name, const Mesh& mesh, Color color,
                    Vector3 localPosition, Vector3 localScale, Quaternion localRotation) {
    return Shape(parent, name, mesh, Lit(color), localPosition, localScale, localRotation);
}

Box At(Vector2 position, Vector2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }
// The pivot stays central, so an element on an edge needs an inward offset of at least half its
// size. At the left edge, position 52 with width 76 covers 14 to 90.
Box Anchored(Vector2 anchor, Vector2 position, Vector2 size) {
    return {anchor, anchor, {0.5f, 0.5f}, position, size};
}
// The pivot is the top edge, so a y of -40 leaves a gap of 40 above the element, whatever its
// height.
Box Top(Vector2 position, Vector2 size) { return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, position, size}; }
// Offsets point inward by sign: negative x from a right corner, negative y from an upper one.
Box Corner(Vector2 corner, Vector2 position, Vector2 size) {
    return {corner, corner, corner, position, size};
}
// With stretched anchors, size is added to the parent's size. A margin of 20 gives -40, which is
// 20 off each side.
Box Fill(float margin) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}}; }

// Ensure comes before Set because the layout needs a RectTransform on the new object.
SceneObject* Node(Transform& parent, std::string name, const Box& b) {
    SceneObject* o = parent.sceneObject().world().CreateObject(std::move(name), &parent);
    RectTransform::Ensure(*o).Set(b.anchorMin, b.anchorMax, b.pivot, b.position, b.size);
    return o;
}

// Pass false for hit on decoration, or it will catch presses meant for what lies behind it.
UiImage* Image(Transform& parent, std::string name, const Box& b, Color color, ImageShape shape, float radius,
               bool hit) {
    auto* image = Node(parent, std::move(name), b)->AddComponent<UiImage>();
    image->color = color;
    image->shape = shape;
    image->cornerRadius = radius;
    image->raycastTarget = hit;
    return image;
}

UiImage* Icon(Transform& parent, std::string name, const Box& b, std::string icon, Color color) {
    UiImage* image = Image(parent, std::move(name), b, color, ImageShape::Icon, 0, false);
    image->icon = std::move(icon);
    return image;
}

UiText* Text(Transform& parent, std::string name, const Box& b, std::string text, float size, Color color,
             bool bold, TextAlign align) {
    auto* t = Node(parent, std::move(name), b)->AddComponent<UiText>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

ButtonLook Plain(Color color, ImageShape shape) {
    ButtonLook look;
    look.color = color;
    look.shape = shape;
    return look;
}

// The size has to be given, since ButtonLook's default of 0 would leave the icon an empty rect.
ButtonLook Round(Color color, std::string icon, float iconSize) {
    ButtonLook look;
    look.color = color;
    look.icon = std::move(icon);
    look.iconSize = iconSize;
    look.shape = ImageShape::Circle;
    return look;
}

// Shape and radius stay at ButtonLook's defaults, the rounded rectangle with radius 36.
ButtonLook Labelled(Color color, std::string label, float fontSize) {
    ButtonLook look;
    look.color = color;
    look.label = std::move(label);
    look.fontSize = fontSize;
    return look;
}

// The background image keeps the default hit of true and is the only part that takes the pointer,
// so a press on the icon or label still lands on the button. Empty strings in the look create no
// child, and a look with both gets the label after the icon.
Button* MakeButton(Transform& parent, std::string name, const Box& b, const ButtonLook& look) {
    UiImage* image = Image(parent, std::move(name), b, look.color, look.shape, look.radius);
    auto* button = image->sceneObject().AddComponent<Button>();
    Transform& t = image->transform();
    if (!look.icon.empty()) Icon(t, "Icon", At({0, 0}, {look.iconSize, look.iconSize}), look.icon);
    if (!look.label.empty()) Text(t, "Label", Fill(), look.label, look.fontSize, kText, true);
    return button;
}

}  // namespace scenes
