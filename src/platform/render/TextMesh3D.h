// Text standing in the world: readable from a camera looking along its transform's forward, or
// always turned to the camera (billboard). Font size is the line height in world units.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/UiDrawList.h"

namespace platform {

class RenderSystem;

class TextMesh3D : public Behaviour {
public:
    std::string text;
    float fontSize = 1;
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;  // around the object's position
    bool bold = false;
    bool billboard = false;
    bool richText = true;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    void SetText(std::string t) { text = std::move(t); }

    // Glyph quads at unit size in the object's XY plane; rebuilt only when the text, font, alignment
    // or colour (not its alpha) changed. The alpha is applied when drawing, so fades are free.
    const Mesh& glyphMesh() const;

    void OnActivate() override;
    void OnDeactivate() override;
    ~TextMesh3D() override;

private:
    mutable Mesh mesh_;
    mutable std::string builtText_;
    mutable bool builtBold_ = false, builtRich_ = false, built_ = false;
    mutable TextAlign builtAlign_ = TextAlign::Center;
    mutable Color builtColor_;
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
