// The 2D draw commands of one frame's user interface, in window pixels (origin top-left, y down).
// The UI fills it in hierarchy order (later commands draw on top); the renderer paints it over
// the 3D scene. Headless runs fill nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace platform {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // top-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

enum class ImageShape { Rectangle, RoundedRectangle, Circle, Icon };
enum class FillMethod { None, Horizontal, Radial360 };
enum class TextAlign { UpperLeft, Upper, UpperRight, Left, Center, Right, LowerLeft, Lower, LowerRight };

struct UiImageCommand {
    PixelRect rect;
    Color color;
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0;  // pixels, for RoundedRectangle
    std::string icon;        // procedural icon name for ImageShape::Icon ("coin", "hand", "lock", ...)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;
    float rotationDegrees = 0;  // around the rect's centre; positive turns clockwise on screen
};

struct UiTextCommand {
    PixelRect rect;
    std::string text;  // with <color=#RRGGBB>..</color> tags when richText
    Color color;
    float fontSize = 16;  // pixels
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool richText = false;
};

struct UiDrawCommand {
    enum class Kind { Image, Text, PushClip, PopClip } kind = Kind::Image;
    UiImageCommand image;
    UiTextCommand text;
    PixelRect clip;
};

struct UiDrawList {
    std::vector<UiDrawCommand> commands;  // cleared each frame, capacity kept
    void Clear() { commands.clear(); }
    void Image(const UiImageCommand& c) {
        commands.emplace_back();
        commands.back().kind = UiDrawCommand::Kind::Image;
        commands.back().image = c;
    }
    void Text(const UiTextCommand& c) {
        commands.emplace_back();
        commands.back().kind = UiDrawCommand::Kind::Text;
        commands.back().text = c;
    }
};

}  // namespace platform
