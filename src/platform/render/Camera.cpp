// Camera projection math; cameras list themselves with the render system while active.
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace platform {

// Null when there is no current world or it has no render system, so callers must check the
// result.
Camera* Camera::main() {
    World* w = World::Current();
    RenderSystem* rs = w ? w->FindSystem<RenderSystem>() : nullptr;
    return rs ? rs->mainCamera() : nullptr;
}

Vector2 Camera::ScreenSize() {
    World* w = World::Current();
    return w ? w->System<RenderSystem>().screenSize() : Vector2(540, 960);
}

void Camera::SetScreenSize(Vector2 pixels) {
    if (World* w = World::Current()) w->System<RenderSystem>().SetScreenSize(pixels);
}

Vector2 Camera::screenSize() const { return world().System<RenderSystem>().screenSize(); }

float Camera::aspect() const {
    Vector2 s = screenSize();
    // A zero-height screen gives 1, which keeps the projection divisions finite.
    return s.y > 0 ? s.x / s.y : 1.f;
}

// Moves the point into camera space by undoing the position, then the rotation, and maps the
// visible range to 0..1. Orthographic example: size 5 and aspect 0.5 make the half width 2.5, so
// c.x = 2.5 lands on 1, the right edge.
Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    const Transform& t = transform();
    Vector3 c = Quaternion::Inverse(t.rotation()) * (p - t.position());
    float a = aspect();
    if (orthographic) {
        return {0.5f + 0.5f * c.x / (orthographicSize * a), 0.5f + 0.5f * c.y / orthographicSize, c.z};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // A point in the camera's plane has no projection; keep it finite and far off screen.
    float z = std::fabs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
    // The z returned is the real depth, not the clamped divisor. Behind the camera it is negative
    // and x and y come out mirrored, so check z before using them.
    return {0.5f + 0.5f * c.x / (z * tanHalf * a), 0.5f + 0.5f * c.y / (z * tanHalf), c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

// Left unnormalized on purpose: with z at exactly 1, multiplying by a depth gives the point at
// that depth. With a field of view of 60, tanHalf is about 0.577 and the top edge has y = 0.577.
Vector3 Camera::ViewportDirection(Vector2 v) const {
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {(v.x * 2 - 1) * tanHalf * aspect(), (v.y * 2 - 1) * tanHalf, 1};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform& t = transform();
    Vector3 c;
    if (orthographic) {
        c = {(v.x * 2 - 1) * orthographicSize * aspect(), (v.y * 2 - 1) * orthographicSize, v.z};
    } else {
        c = ViewportDirection({v.x, v.y}) * v.z;
    }
    return t.position() + t.rotation() * c;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Vector2 size = screenSize();
    return {size.x > 0 ? s.x / size.x : 0, size.y > 0 ? s.y / size.y : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Vector2 size = screenSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

// Orthographic rays are parallel, so only the origin moves with the point; perspective rays share
// a centre and differ in direction.
Ray Camera::ViewportPointToRay(Vector2 v) const {
    const Transform& t = transform();
    Ray r;
    if (orthographic) {
        r.origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
        r.direction = t.forward();
    } else {
        Vector3 d = t.rotation() * ViewportDirection(v);
        // Uses d before normalizing, since its depth of 1 is what puts the origin on the near
        // plane rather than on a sphere around the camera.
        r.origin = t.position() + d * nearClipPlane;
        r.direction = d.Normalized();
    }
    return r;
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

Matrix4 Camera::viewMatrix() const { return Matrix4::View(transform().position(), transform().rotation()); }

Matrix4 Camera::projectionMatrix(float aspectRatio) const {
    if (orthographic)
        return Matrix4::Orthographic(orthographicSize, aspectRatio, nearClipPlane, farClipPlane);
    return Matrix4::Perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

void Camera::OnActivate() {
    // Kept so that deactivation and the destructor can untrack without going through world().
    system_ = &world().System<RenderSystem>();
    system_->Track(this, true);
}

void Camera::OnDeactivate() {
    if (system_) system_->Track(this, false);
    // Cleared so the destructor does not untrack a second time.
    system_ = nullptr;
}

// Covers a camera destroyed while still active, which would otherwise leave a dangling pointer
// with the render system.
Camera::~Camera() {
    if (system_) system_->Track(this, false);
}

}  // namespace platform
