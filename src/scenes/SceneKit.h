// The builders every scene's content is written with: world children and lit shapes, and UI nodes,
// images, icons, texts and buttons placed by a rect as a scene editor stores it. Colours come from
// scenes/Palette.h. Depends on the engine layer only.
#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/Palette.h"

namespace platform {
class Button;
class Mesh;
class MeshRenderer;
class SceneObject;
class Transform;
}  // namespace platform

namespace scenes {

// ---- world ------------------------------------------------------------------------------------

platform::SceneObject* Child(platform::SceneObject& parent, const std::string& name,
                             platform::Vector3 localPosition = {},
                             platform::Quaternion localRotation = platform::Quaternion::Identity(),
                             platform::Vector3 localScale = platform::Vector3::One());

// A lit material with a little shine: the look of every primitive model.
platform::Material Lit(platform::Color color, float specular = 0.35f);

// A drawn shape on a child of its own, so that scaling it scales nothing else.
platform::MeshRenderer* Shape(platform::SceneObject& parent, const std::string& name,
                              const platform::Mesh& mesh, const platform::Material& material,
                              platform::Vector3 localPosition, platform::Vector3 localScale,
                              platform::Quaternion localRotation = platform::Quaternion::Identity());
platform::MeshRenderer* Shape(platform::SceneObject& parent, const std::string& name,
                              const platform::Mesh& mesh, platform::Color color,
                              platform::Vector3 localPosition, platform::Vector3 localScale,
                              platform::Quaternion localRotation = platform::Quaternion::Identity());

// ---- interface --------------------------------------------------------------------------------

// A rect as a scene editor stores it, in reference-canvas pixels (1080x1920).
struct Box {
    platform::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    platform::Vector2 position{0, 0}, size{100, 100};
};
// Centred on the parent's centre.
Box At(platform::Vector2 position, platform::Vector2 size);
// Centred on one anchor point of the parent ((0.5, 0) is the bottom edge's middle).
Box Anchored(platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size);
// Hanging from the top edge's middle.
Box Top(platform::Vector2 position, platform::Vector2 size);
// In a corner (anchor and pivot alike: (1, 1) is the upper right).
Box Corner(platform::Vector2 corner, platform::Vector2 position, platform::Vector2 size);
// The parent's whole rect, less a margin on every side.
Box Fill(float margin = 0);

platform::SceneObject* Node(platform::Transform& parent, std::string name, const Box& box);

platform::UiImage* Image(platform::Transform& parent, std::string name, const Box& box, platform::Color color,
                         platform::ImageShape shape = platform::ImageShape::Rectangle, float radius = 0,
                         bool hit = true);

// An icon from the icon atlas; it never takes the pointer.
platform::UiImage* Icon(platform::Transform& parent, std::string name, const Box& box, std::string icon,
                        platform::Color color = kText);

// A label; it never takes the pointer.
platform::UiText* Text(platform::Transform& parent, std::string name, const Box& box, std::string text,
                       float size, platform::Color color = kText, bool bold = false,
                       platform::TextAlign align = platform::TextAlign::Center);

struct ButtonLook {
    platform::Color color = kButton;
    std::string label;
    float fontSize = 52;
    std::string icon;
    float iconSize = 0;
    platform::ImageShape shape = platform::ImageShape::RoundedRectangle;
    float radius = 36;
};
// A bare button of one colour (its icon and label added by the caller).
ButtonLook Plain(platform::Color color, platform::ImageShape shape = platform::ImageShape::RoundedRectangle);
// A round button with an icon in its middle.
ButtonLook Round(platform::Color color, std::string icon, float iconSize);
// A rounded button with a bold label.
ButtonLook Labelled(platform::Color color, std::string label, float fontSize = 52);

// An image that takes clicks, with its icon ("Icon") and its label ("Label") when the look has them.
platform::Button* MakeButton(platform::Transform& parent, std::string name, const Box& box,
                             const ButtonLook& look);

}  // namespace scenes
