// A perspective (or orthographic) camera on a scene object; looks along its transform's forward.
// The projection helpers are pure math on the screen size, so they work headless too.
#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Matrix4.h"

namespace platform {

class RenderSystem;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;                     // lower draws first
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn

    // The first active camera tagged "MainCamera", else the first active camera (current world).
    static Camera* main();
    // Window pixels of the current world's screen (the window's, else a settable 540x960).
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 pixels);

    Vector2 screenSize() const;
    float aspect() const;
    int pixelWidth() const { return static_cast<int>(screenSize().x); }
    int pixelHeight() const { return static_cast<int>(screenSize().y); }

    // Viewport: 0..1 from the bottom-left; screen: window pixels from the bottom-left.
    // The z of a result (and of an argument) is the depth along the camera's forward.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point; direction is unit length.
    Ray ViewportPointToRay(Vector2 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(Vector2(screen.x, screen.y)); }

    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix(float aspectRatio) const;

    void OnActivate() override;
    void OnDeactivate() override;
    ~Camera() override;

private:
    // Camera-space direction through a viewport point at depth 1 (perspective).
    Vector3 ViewportDirection(Vector2 viewport) const;
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
