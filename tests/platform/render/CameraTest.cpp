// Camera projection math, headless: known frustum edges, round trips through screen rays, the
// renderer's matrices agreeing with the helpers, and which camera is main.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

using namespace platform;

namespace {

// Each axis is checked on its own, so a failure names the axis. The tolerance is absolute: callers
// must scale it to the size of the numbers they compare, as pixels need a looser one than viewport
// fractions.
void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The world owns the camera, so the returned reference holds only while the world and the object
// live. Just the pose and the field of view are set; clip planes and the projection kind keep the
// component's defaults.
Camera& MakeCamera(World& world, Vector3 position, Vector3 euler, float fov) {
    SceneObject* o = world.CreateObject("Camera");
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->fieldOfView = fov;
    return *c;
}

TEST(Camera, FrustumEdgesLandOnTheScreenEdges) {
    World world;
    Camera::SetScreenSize({540, 960});
    Camera& cam = MakeCamera(world, {0, 0, 0}, {0, 0, 0}, 60);
    // The field of view is vertical, so t is the half height seen per unit of depth. At depth 10
    // that is about 5.77 up and, times the aspect of 0.5625, about 3.25 sideways.
    float d = 10, t = std::tan(30 * Mathf::Deg2Rad), aspect = 540.f / 960.f;
    ExpectNear(cam.WorldToScreenPoint({0, 0, d}), {270, 480, d}, 1e-3f);
    ExpectNear(cam.WorldToScreenPoint({0, d * t, d}), {270, 960, d}, 1e-2f);
    ExpectNear(cam.WorldToScreenPoint({-d * t * aspect, 0, d}), {0, 480, d}, 1e-2f);
    // Viewport coordinates run from 0 at the bottom left to 1 at the top right, so the
    // bottom-right edge point gives (1, 0), while z stays the depth in world units.
    ExpectNear(cam.WorldToViewportPoint({d * t * aspect, -d * t, d}), {1, 0, d}, 1e-4f);
    // Screen size follows the setting: the same point is the top-right corner of a wider screen.
    Camera::SetScreenSize({1000, 500});
    ExpectNear(cam.WorldToScreenPoint({d * t * 2, d * t, d}), {1000, 500, d}, 1e-2f);
}

TEST(Camera, ScreenRaysPassThroughTheProjectedPoint) {
    struct Cam {
        float fov;
        Vector3 position, euler;
        Vector2 screen;
    } cams[] = {
        {60, {0, 0, -10}, {0, 0, 0}, {540, 960}},
        {40, {3, 8, -12}, {30, -15, 0}, {540, 960}},
        {90, {-2, 1, 4}, {10, 200, 5}, {1080, 1920}},
        {25, {0, 20, 0}, {89, 0, 0}, {960, 540}},
    };
    Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 0.5f, 1}, {0.2f, 3, -1}, {2, 2, 2}};
    for (const Cam& c : cams) {
        World world;
        // The screen size is static and shared by every camera, so each case must set it before
        // anything is projected.
        Camera::SetScreenSize(c.screen);
        Camera& cam = MakeCamera(world, c.position, c.euler, c.fov);
        for (Vector3 p : points) {
            Vector3 s = cam.WorldToScreenPoint(p);
            if (s.z <= cam.nearClipPlane) continue;  // behind the camera: no ray reaches it
            Ray ray = cam.ScreenPointToRay(s);
            EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5);
            // Splits the offset into a part along the ray and a rest across it. The rest is the
            // distance by which the ray misses the point; its tolerance grows with distance
            // because float error does.
            Vector3 w = p - ray.origin;
            float along = Vector3::Dot(w, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_LT((w - ray.direction * along).Magnitude(), 1e-3f * (1 + w.Magnitude()))
                << "fov " << c.fov;
            // The way back works because s.z still carries the depth that WorldToScreenPoint put
            // there.
            ExpectNear(cam.ScreenToWorldPoint(s), p, 2e-3f);
            // The ray starts on the near plane.
            EXPECT_NEAR(Vector3::Dot(ray.origin - c.position, cam.transform().forward()), cam.nearClipPlane,
                        1e-4);
        }
    }
}

TEST(Camera, RendererMatricesAgreeWithTheViewportHelpers) {
    World world;
    Camera::SetScreenSize({540, 960});
    for (bool ortho : {false, true}) {
        Camera& cam = MakeCamera(world, {2, 5, -9}, {20, -10, 0}, 50);
        cam.orthographic = ortho;
        // The view matrix is applied first, then the projection. MultiplyPoint has to divide by w,
        // or the perspective case could not match the viewport values.
        Matrix4 vp = cam.projectionMatrix(cam.aspect()) * cam.viewMatrix();
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-3, 1, -2)}) {
            Vector3 ndc = vp.MultiplyPoint(p);
            Vector3 v = cam.WorldToViewportPoint(p);
            // Viewport 0..1 maps onto -1..1 here: 0.5, the middle, becomes 0.
            EXPECT_NEAR(ndc.x, v.x * 2 - 1, 1e-4) << (ortho ? "ortho" : "perspective");
            EXPECT_NEAR(ndc.y, v.y * 2 - 1, 1e-4);
            EXPECT_GT(ndc.z, -1);
            EXPECT_LT(ndc.z, 1);
        }
    }
}

TEST(Camera, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& a = MakeCamera(world, {}, {}, 60);
    Camera& b = MakeCamera(world, {}, {}, 60);
    // Neither camera is tagged yet, so creation order decides.
    EXPECT_EQ(Camera::main(), &a);
    b.sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &b);
    b.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &a);
    // Disabling the component counts the same as deactivating its object, and b is still inactive,
    // so no candidate is left.
    a.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    b.sceneObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &b);
    // DestroyNow acts without a step in between. Since a is still disabled and the list is empty
    // as well, cameras() holds enabled cameras, not every one that exists.
    world.DestroyNow(&b.sceneObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(world.System<RenderSystem>().cameras().size(), 0u);
}

}  // namespace
