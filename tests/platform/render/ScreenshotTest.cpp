// Screenshots through SDL's offscreen driver (EGL, Mesa's software GL): a known 3D scene, the UI
// overlay's shapes and fills, transparency order, hiding, meshes uploading once, and smoothed
// polygon edges (multisampling, or the post pass where it is off).
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh3D.h"

using namespace platform;
using namespace platform::render_test;

namespace {

// Dark in every channel, so no background pixel passes the white, yellow or gold pixel tests used
// below.
const Color kBackground{0.08f, 0.09f, 0.12f, 1};

// Captures or fails the test with the reason (never crashes when GL is missing).
bool CaptureOrFail(RenderSystem& rs, Image& img) {
    // Has to exist before the capture, so that what the renderer logs on failure can be quoted in
    // the message.
    LogCapture log;
    if (rs.CaptureImage(img)) return true;
    std::string why;
    for (auto& l : log.Lines()) why += "\n  " + l.text;
    // ADD_FAILURE is used because the ASSERT macros cannot return from a function with a result.
    // It marks the failure but does not stop the test, so callers wrap the call in ASSERT_TRUE.
    ADD_FAILURE() << "no GL capture is possible here (SDL offscreen driver with EGL/Mesa):" << why;
    return false;
}

// Ten units back on z and unrotated, the camera looks along +z, so the world origin lands in the
// middle of the screen and a smaller z is nearer.
Camera& MakeCamera(World& world) {
    SceneObject* o = world.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition({0, 0, -10});
    Camera* cam = o->AddComponent<Camera>();
    cam->backgroundColor = kBackground;
    return *cam;
}

MeshRenderer& MakeMesh(World& world, const char* name, Mesh mesh, Color color, Vector3 position,
                       Vector3 scale, Vector3 euler = {}) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    o->transform().SetEulerAngles(euler);
    return *o->AddComponent<MeshRenderer>(mesh, Material::Lit(color));
}

// Image row of a screen point (screen y grows up, rows grow down).
Color AtScreen(const Image& img, Vector3 s) {
    // On a picture 960 high, y 0.5 is row 959 and y 959.5 is row 0. The point must lie on the
    // screen: y = 960 would already give row -1.
    return img.At(static_cast<int>(s.x), img.height() - 1 - static_cast<int>(s.y));
}

// The world comes first because members are initialised in order and rs is taken from it; moving
// rs above it would use an unbuilt world. The pointers refer to components the world owns, so they
// are void once their object is destroyed.
struct KnownScene {
    World world;
    Camera* camera;
    MeshRenderer* sphere;
    MeshRenderer* box;
    TextMesh3D* text;
    RenderSystem& rs = world.System<RenderSystem>();

    KnownScene() {
        Camera::SetScreenSize({540, 960});
        camera = &MakeCamera(world);
        SceneObject* sun = world.CreateObject("Sun");
        // The 50 degree pitch makes the light fall from above, which the lit and shaded samples on
        // the ball rely on.
        sun->transform().SetEulerAngles({50, -30, 0});
        sun->AddComponent<DirectionalLight>();
        sphere = &MakeMesh(world, "Ball", Mesh::Sphere(), Color(0.9f, 0.12f, 0.1f), {-1.4f, 1.2f, 0},
                           {1.8f, 1.8f, 1.8f});
        box = &MakeMesh(world, "Crate", Mesh::Box(), Color(0.1f, 0.25f, 0.95f), {1.4f, 1.2f, 0},
                        {1.4f, 1.4f, 1.4f}, {20, 30, 0});
        SceneObject* label = world.CreateObject("Label");
        label->transform().SetPosition({0, -1.6f, 0});
        text = label->AddComponent<TextMesh3D>();
        text->text = "HELLO";
        text->fontSize = 1.2f;
        text->bold = true;
        // The painter is kept and run for each capture, so it must not hold references to locals
        // of this constructor. Its text box covers rows 60 to 150 from the top, the band that is
        // searched for white later.
        rs.AddOverlayPainter([](UiDrawList& list, Vector2 screen) {
            UiTextCommand t;
            t.rect = {0, 60, screen.x, 90};
            t.text = "SCORE 42";
            t.fontSize = 64;
            t.bold = true;
            t.color = Color::White();
            list.Text(t);
        });
        world.Step(1);
    }
};

TEST(Screenshot, KnownSceneHasItsColoursInPlace) {
    UseOffscreenVideo();
    KnownScene s;
    TempDir dir;
    // Goes through a file on purpose: the PNG is written and read back, so the samples below check
    // the saved picture and not just the one in memory.
    ASSERT_TRUE(s.rs.Capture(dir / "scene.png")) << "no GL capture is possible here (SDL offscreen driver)";
    std::optional<Image> png = Image::LoadPng(dir / "scene.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), 540);
    ASSERT_EQ(png->height(), 960);
    // Set the variable to a folder to keep the picture for a look by eye; when it is unset nothing
    // is written.
    if (const char* keep = std::getenv("BD_KEEP_SCREENSHOTS"))
        png->SavePng(std::filesystem::path(keep) / "scene.png");
    const Image& img = *png;

    // The centre of the ball projects to the same pixel as the surface in front of it, so this
    // reads the front of the ball.
    Color ball = AtScreen(img, s.camera->WorldToScreenPoint(s.sphere->transform().position()));
    EXPECT_GT(ball.r, 0.55f) << Describe(ball);
    EXPECT_LT(ball.g, 0.3f) << Describe(ball);
    EXPECT_LT(ball.b, 0.3f) << Describe(ball);
    Color crate = AtScreen(img, s.camera->WorldToScreenPoint(s.box->transform().position()));
    EXPECT_GT(crate.b, 0.55f) << Describe(crate);
    EXPECT_LT(crate.r, 0.3f) << Describe(crate);

    // The lit side of the ball is brighter than its shadowed side, and neither is black.
    Vector3 c = s.camera->WorldToScreenPoint(s.sphere->transform().position());
    // Screen y grows up, so the first sample is up and left of the centre and the second down and
    // right. Both must stay on the ball: the background's red of 0.08 would fail the last check.
    Color lit = AtScreen(img, c + Vector3(-40, 40, 0)), shade = AtScreen(img, c + Vector3(50, -50, 0));
    EXPECT_GT(lit.r, shade.r + 0.1f) << Describe(lit) << " vs " << Describe(shade);
    EXPECT_GT(shade.r, 0.2f) << Describe(shade);

    // White where the 3D text and the UI text are.
    Vector3 t = s.camera->WorldToScreenPoint(s.text->transform().position());
    // The label's place as image column and row, counted from the top, for the search box around
    // it.
    int tx = static_cast<int>(t.x), ty = img.height() - static_cast<int>(t.y);
    EXPECT_GT(CountPixels(img, tx - 120, ty - 40, tx + 120, ty + 40, Whiteish), 400);
    EXPECT_GT(CountPixels(img, 100, 60, 440, 150, Whiteish), 1000);
    // The UI text box starts at row 60, so white in the top 50 rows would mean that the overlay is
    // shifted or flipped.
    EXPECT_EQ(CountPixels(img, 0, 0, 540, 50, Whiteish), 0);

    // Background elsewhere.
    for (auto [x, y] : {std::pair{10, 300}, {530, 950}, {270, 700}, {270, 410}, {10, 10}})
        EXPECT_TRUE(Near(img.At(x, y), kBackground, 0.02f)) << x << "," << y << " " << Describe(img.At(x, y));
}

TEST(Screenshot, PolygonEdgesAreSmoothedByMultisamplingOrElseByThePostPass) {
    UseOffscreenVideo();
    // A tilted square of one flat colour (no sun: ambient light only) on the background: its
    // edges are stair-steps of pure colours unless something smooths them.
    const Color square{0.95f, 0.8f, 0.2f, 1};
    // The first two fields are what is asked of the renderer, the samples and whether the post
    // pass may step in. The last is whether soft edges are expected. Only the case with both
    // switched off may show stair-steps.
    struct Case {
        int msaa;
        bool smooth;
        bool smoothed;
    } cases[] = {{0, false, false}, {0, true, true}, {4, true, true}, {4, false, true}};
    std::vector<Image> shots;
    for (const Case& c : cases) {
        World world;
        Camera::SetScreenSize({200, 200});
        MakeCamera(world);
        // The 27 degree tilt makes the edges cross many pixels partly; an upright square could
        // line up with the pixels and show no blending even when smoothed.
        MakeMesh(world, "Square", Mesh::Box(), square, {0, 0, 0}, {4, 4, 0.2f}, {0, 0, 27});
        RenderSystem& rs = world.System<RenderSystem>();
        rs.settings().msaaSamples = c.msaa;
        rs.settings().smoothEdgesWithoutMsaa = c.smooth;
        rs.settings().ambientColor = Color::White();
        world.Step(1);
        Image img;
        ASSERT_TRUE(CaptureOrFail(rs, img));
        // Read from the picture rather than taken from the square's colour, so the test does not
        // depend on how lighting changes that colour.
        const Color inside = img.At(100, 100);
        // A pixel that is neither background nor square must be a blend of the two, which is what
        // smoothing leaves along an edge.
        auto mixed = [&](Color p) { return !Near(p, kBackground, 0.03f) && !Near(p, inside, 0.03f); };
        const int blended = CountPixels(img, 0, 0, 200, 200, mixed);
        if (c.smoothed)
            EXPECT_GT(blended, 80) << c.msaa << " " << c.smooth;
        else
            EXPECT_LT(blended, 20) << c.msaa << " " << c.smooth;
        // Multisampling where the driver gives it, the post pass only without it.
        const RenderStats& st = rs.stats();
        // The stats hold the samples really in use, not those asked for. A driver that grants none
        // for the case {4, true} is therefore expected to run the pass instead.
        EXPECT_EQ(st.edgeSmoothing, c.smooth && st.msaaSamples == 0) << c.msaa << " " << c.smooth;
        if (c.msaa == 0) {
            EXPECT_EQ(st.msaaSamples, 0);
        }
        // Kept in the order of the cases: the first two differ only in the post pass and are
        // compared after the loop.
        shots.push_back(img);
    }
    // Away from the edges the picture is the same with or without the pass.
    for (auto [x, y] : {std::pair{100, 100}, {5, 5}, {195, 195}, {80, 120}})
        EXPECT_TRUE(Near(shots[0].At(x, y), shots[1].At(x, y), 0.004f)) << x << "," << y;
}

TEST(Screenshot, HiddenRenderersVanishAndMeshesUploadOnce) {
    UseOffscreenVideo();
    KnownScene s;
    Image first, second;
    ASSERT_TRUE(CaptureOrFail(s.rs, first));
    // The count runs on from capture to capture, so the same number after the second one means
    // that nothing was uploaded again.
    int64_t uploads = s.rs.stats().meshUploads;
    EXPECT_GE(uploads, 3);  // sphere, box, the text's glyphs
    Vector3 ball = s.camera->WorldToScreenPoint(s.sphere->transform().position());
    s.sphere->SetVisible(false);
    s.world.Step(1);
    ASSERT_TRUE(CaptureOrFail(s.rs, second));
    EXPECT_TRUE(Near(AtScreen(second, ball), kBackground, 0.02f)) << Describe(AtScreen(second, ball));
    EXPECT_EQ(s.rs.stats().meshUploads, uploads);
    // The crate alone is left; the label is counted under texts, not under opaque.
    EXPECT_EQ(s.rs.stats().opaque, 1);
    // A camera skips layers outside its culling mask.
    s.box->sceneObject().SetLayer(5);
    // One bit per layer: clearing bit 5 hides layer 5 and leaves the other layers drawn.
    s.camera->cullingMask = ~(1u << 5);
    ASSERT_TRUE(CaptureOrFail(s.rs, second));
    EXPECT_EQ(s.rs.stats().opaque, 0);
    // Restored so that the zero below comes from destroying the crate and not from the mask.
    s.camera->cullingMask = ~0u;
    // A destroyed renderer is gone from the next frame, and nothing dangles.
    s.world.Destroy(&s.box->sceneObject());
    s.world.Step(1);
    ASSERT_TRUE(CaptureOrFail(s.rs, second));
    EXPECT_EQ(s.rs.stats().opaque, 0);
    // The label is still drawn, which shows that the frame was rendered and not simply empty.
    EXPECT_EQ(s.rs.stats().texts, 1);
}

TEST(Screenshot, TransparentMeshesBlendFarToNear) {
    UseOffscreenVideo();
    // The panes are created in both orders. The picture must come out the same, because drawing
    // order has to follow depth and not creation.
    for (bool nearFirst : {false, true}) {
        World world;
        RenderSystem& rs = world.System<RenderSystem>();
        Camera::SetScreenSize({200, 200});
        MakeCamera(world);
        auto addQuad = [&](Color c, float z) {
            MeshRenderer& r = MakeMesh(world, "Pane", Mesh::Quad(), c, {0, 0, z}, {8, 8, 1});
            // Unlit, so each pane keeps its plain colour and the sums below hold without any
            // light.
            r.material.lit = false;
        };
        if (nearFirst) addQuad(Color(0, 1, 0, 0.6f), -2);
        addQuad(Color(1, 0, 0, 0.6f), 0);
        // The green pane at z -2 is 8 units from the camera, the red one at z 0 is 10 units away.
        if (!nearFirst) addQuad(Color(0, 1, 0, 0.6f), -2);
        world.Step(1);
        Image img;
        ASSERT_TRUE(CaptureOrFail(rs, img));
        // Plain blending far to near gives red 0.6 + 0.4 x 0.08 = 0.63, then green over it leaves
        // about r 0.25, g 0.61. The wrong order would give about r 0.61, g 0.25, outside the
        // limits below.
        Color c = img.At(100, 100);
        // Red over the background, then green over that: green must dominate.
        EXPECT_GT(c.g, 0.55f) << Describe(c) << (nearFirst ? " near listed first" : " far listed first");
        EXPECT_GT(c.r, 0.15f) << Describe(c);
        EXPECT_LT(c.r, 0.35f) << Describe(c);
        EXPECT_EQ(rs.stats().transparent, 2);
    }
}

TEST(Screenshot, ConfettiDrawsInstancedInFront) {
    UseOffscreenVideo();
    World world;
    RenderSystem& rs = world.System<RenderSystem>();
    Camera::SetScreenSize({300, 300});
    MakeCamera(world);
    world.CreateObject("Sun")->AddComponent<DirectionalLight>();  // facing forward, like the camera
    SceneObject* o = world.CreateObject("Confetti");
    auto* burst = o->AddComponent<ParticleBurst>();
    burst->emitCount = 200;
    burst->shape = ParticleShape::Cube;
    burst->colors = {Color(1, 0.9f, 0.1f)};
    // Equal limits take the randomness out of the size, which keeps the covered area steady.
    burst->startSizeMin = burst->startSizeMax = 0.2f;
    // No gravity and at most 1.5 units a second keep the cloud within 0.75 units of its origin
    // after half a second, well inside the view.
    burst->gravity = {};
    burst->startSpeedMin = 0.5f;
    burst->startSpeedMax = 1.5f;
    // 180 degrees from the axis opens the cone to the full sphere, so the pieces fly in every
    // direction.
    burst->spreadAngle = 180;
    burst->Play();
    world.Step(30);
    Image img;
    ASSERT_TRUE(CaptureOrFail(rs, img));
    if (const char* keep = std::getenv("BD_KEEP_SCREENSHOTS"))
        img.SavePng(std::filesystem::path(keep) / "confetti.png");
    EXPECT_EQ(rs.stats().particles, 200);
    EXPECT_GT(
        CountPixels(img, 0, 0, 300, 300, [](Color c) { return c.r > 0.5f && c.g > 0.4f && c.b < 0.3f; }),
        300);
}

TEST(Screenshot, TextFacesItsForwardOrTheCamera) {
    UseOffscreenVideo();
    // "L": its upright stroke is on the left when read, on the right when seen from behind.
    struct Case {
        // Turn of the label about the upright axis, in degrees. At 0 it reads correctly from the
        // camera; at 180 the camera sees its back, unless it is a billboard, which ignores the
        // turn.
        float yaw;
        bool billboard;
        bool strokeOnLeft;
    } cases[] = {{0, false, true}, {180, false, false}, {180, true, true}, {60, true, true}};
    for (const Case& c : cases) {
        World world;
        RenderSystem& rs = world.System<RenderSystem>();
        Camera::SetScreenSize({200, 200});
        Camera& cam = MakeCamera(world);
        SceneObject* o = world.CreateObject("Label");
        o->transform().SetEulerAngles({0, c.yaw, 0});
        TextMesh3D* t = o->AddComponent<TextMesh3D>();
        t->text = "L";
        t->fontSize = 6;
        t->billboard = c.billboard;
        world.Step(1);
        Image img;
        ASSERT_TRUE(CaptureOrFail(rs, img));
        Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
        // The label is centred on the origin, so this column, 100 of 200, splits the letter: the
        // side with the upright stroke holds more white.
        int cx = static_cast<int>(centre.x);
        int left = CountPixels(img, 0, 0, cx, 200, Whiteish),
            right = CountPixels(img, cx, 0, 200, 200, Whiteish);
        // Guards the next check: an empty picture has 0 on both sides, which would pass as a
        // stroke on the right.
        EXPECT_GT(left + right, 300) << "yaw " << c.yaw;
        EXPECT_EQ(left > right, c.strokeOnLeft) << "yaw " << c.yaw << " billboard " << c.billboard << ": "
                                                << left << " left, " << right << " right";
    }
}

// One overlay painter draws a shape; a table of pixels says what must be there.
struct UiCase {
    const char* name;
    // Runs during a capture, so whatever the lambda refers to must still be alive then.
    std::function<void(UiDrawList&)> paint;
    // Pixels count from the top left, like the rectangles being painted. A filled probe must match
    // the ink and an unfilled one the background, so a probe on a blended edge would fail either
    // way; keep them clear of soft edges.
    struct Probe {
        int x, y;
        bool filled;
    };
    std::vector<Probe> probes;
};

// Fills in one image command and appends it to the list. The defaults give a whole, unrotated
// shape; the radius is in pixels and matters for rounded rectangles, the icon name for
// ImageShape::Icon.
void AddImage(UiDrawList& l, PixelRect r, Color c, ImageShape shape, float radius = 0,
              FillMethod fill = FillMethod::None, float amount = 1, bool clockwise = true,
              const char* icon = "", float rotation = 0) {
    UiImageCommand i;
    i.rect = r;
    i.color = c;
    i.shape = shape;
    i.cornerRadius = radius;
    i.fill = fill;
    i.fillAmount = amount;
    i.fillClockwise = clockwise;
    i.icon = icon;
    i.rotationDegrees = rotation;
    l.Image(i);
}

TEST(Screenshot, OverlayShapesFillsAndClips) {
    UseOffscreenVideo();
    const Color ink(0.2f, 0.9f, 0.3f, 1);
    UiCase cases[] = {
        {"radial fill 0.25 covers the top-right quadrant",
         [&](UiDrawList& l) {
             // The circle has its centre at (270, 200) and a radius of 100. The fill starts at the
             // top and runs clockwise, so a quarter ends at three o'clock. Probe (360, 110) lies
             // in that quadrant but 127 pixels from the centre, so it must stay empty.
             AddImage(l, {170, 100, 200, 200}, ink, ImageShape::Circle, 0, FillMethod::Radial360, 0.25f);
         },
         {{320, 150, true},
          {290, 120, true},
          {220, 150, false},
          {320, 250, false},
          {220, 250, false},
          {360, 110, false}}},
        {"radial fill 0.25 anticlockwise covers the top-left quadrant",
         [&](UiDrawList& l) {
             // Same start at the top, other direction: the quarter now ends at nine o'clock.
             AddImage(l, {170, 100, 200, 200}, ink, ImageShape::Circle, 0, FillMethod::Radial360, 0.25f,
                      false);
         },
         {{220, 150, true}, {320, 150, false}, {220, 250, false}}},
        {"radial fill 0.75 leaves only the top-left quadrant empty",
         [&](UiDrawList& l) {
             AddImage(l, {170, 100, 200, 200}, ink, ImageShape::Circle, 0, FillMethod::Radial360, 0.75f);
         },
         {{320, 150, true}, {320, 250, true}, {220, 250, true}, {220, 150, false}}},
        {"a rounded rectangle's corner pixel is background",
         [&](UiDrawList& l) {
             // The top-left corner is an arc of radius 40 about (80, 440). Probe (48, 408) is 45
             // pixels from that point, so it is outside, while (140, 401) sits on the straight top
             // edge and is filled.
             AddImage(l, {40, 400, 200, 120}, ink, ImageShape::RoundedRectangle, 40);
         },
         {{40, 400, false},
          {48, 408, false},
          {140, 401, true},
          {41, 460, true},
          {140, 460, true},
          {238, 518, false}}},
        {"a plain rectangle fills to its corners",
         [&](UiDrawList& l) {
             // The rectangle covers columns 40 to 239 and rows 400 to 519: its right and bottom
             // limits, 240 and 520, are already outside.
             AddImage(l, {40, 400, 200, 120}, ink, ImageShape::Rectangle);
         },
         {{40, 400, true}, {239, 519, true}, {39, 400, false}, {240, 460, false}}},
        {"horizontal fill 0.5 covers the left half",
         [&](UiDrawList& l) {
             // Half of 200 pixels from column 300 ends at column 400, so 390 is filled and 410 is
             // not.
             AddImage(l, {300, 400, 200, 100}, ink, ImageShape::Rectangle, 0, FillMethod::Horizontal, 0.5f);
         },
         {{310, 450, true}, {390, 450, true}, {410, 450, false}, {490, 450, false}}},
        {"a clip rectangle cuts what is drawn inside it",
         [&](UiDrawList& l) {
             UiDrawCommand push;
             push.kind = UiDrawCommand::Kind::PushClip;
             // The clip ends at column 140 while the image runs on to 240, so the probe at 190 is
             // inside the image but cut off.
             push.clip = {40, 600, 100, 100};
             l.commands.push_back(push);
             AddImage(l, {40, 600, 200, 100}, ink, ImageShape::Rectangle);
             // Commands take effect in list order, so each push needs its pop: a clip left open
             // would also swallow the small square at column 300.
             UiDrawCommand pop;
             pop.kind = UiDrawCommand::Kind::PopClip;
             l.commands.push_back(pop);
             AddImage(l, {300, 600, 50, 50}, ink, ImageShape::Rectangle);  // after the pop: unclipped
         },
         {{90, 650, true}, {190, 650, false}, {320, 620, true}}},
        {"rotation turns a bar upright",
         [&](UiDrawList& l) {
             // The bar turns about its own centre (270, 800). Its 200 x 20 pixels become 20 x 200,
             // covering rows 700 to 900, so (270, 720) is filled and (350, 800) is left empty.
             AddImage(l, {170, 790, 200, 20}, ink, ImageShape::Rectangle, 0, FillMethod::None, 1, true, "",
                      90);
         },
         {{270, 800, true}, {270, 720, true}, {350, 800, false}}},
        {"a star icon is filled at its centre, empty at its corners",
         [&](UiDrawList& l) {
             AddImage(l, {300, 600, 120, 120}, ink, ImageShape::Icon, 0, FillMethod::None, 1, true, "star");
         },
         {{360, 666, true}, {302, 602, false}, {418, 718, false}}},
    };
    World world;
    RenderSystem& rs = world.System<RenderSystem>();
    Camera::SetScreenSize({540, 960});
    rs.settings().clearColor = kBackground;  // no camera: the clear colour is the background
    // Picks the case that the single painter draws. It must be set before each capture, because
    // the painter follows it without a null check.
    const UiCase* current = nullptr;
    rs.AddOverlayPainter([&](UiDrawList& l, Vector2) { current->paint(l); });
    for (const UiCase& c : cases) {
        current = &c;
        Image img;
        // No world step is needed between cases: each capture runs the painters again and so shows
        // the new shape.
        ASSERT_TRUE(CaptureOrFail(rs, img));
        if (const char* keep = std::getenv("BD_KEEP_SCREENSHOTS"))
            img.SavePng(std::filesystem::path(keep) / ("overlay-" + std::to_string(&c - cases) + ".png"));
        // Probes use EXPECT, so one run reports every wrong pixel of a shape.
        for (const auto& p : c.probes) {
            Color px = img.At(p.x, p.y);
            if (p.filled)
                EXPECT_TRUE(Near(px, ink, 0.03f))
                    << c.name << " at " << p.x << "," << p.y << " " << Describe(px);
            else
                EXPECT_TRUE(Near(px, kBackground, 0.03f))
                    << c.name << " at " << p.x << "," << p.y << " " << Describe(px);
        }
    }
}

TEST(Screenshot, EveryNamedIconDrawsAndUnknownOnesWarnOnce) {
    UseOffscreenVideo();
    const char* names[] = {"coin", "hand", "lock",  "gear",  "sound",    "sound-off", "vibrate", "star",
                           "play", "plus", "close", "check", "arrow-up", "bolt",      "money",   "heart"};
    World world;
    RenderSystem& rs = world.System<RenderSystem>();
    Camera::SetScreenSize({540, 960});
    rs.settings().clearColor = kBackground;
    rs.AddOverlayPainter([&](UiDrawList& l, Vector2) {
        for (int i = 0; i < 16; ++i) {
            // A grid of four columns, 130 pixels apart, with icons 110 wide: icon 5 is in column
            // 1, row 1, at (150, 230). The checking loop below repeats these numbers, so change
            // both together.
            PixelRect r{20.f + (i % 4) * 130, 100.f + (i / 4) * 130, 110, 110};
            // A dark plate 5 pixels larger on each side. It is too dark to count as gold, so only
            // the icon itself is measured.
            AddImage(l, {r.x - 5, r.y - 5, 120, 120}, Color(0.25f, 0.27f, 0.33f),
                     ImageShape::RoundedRectangle, 24);
            AddImage(l, r, Color(1, 0.8f, 0.2f), ImageShape::Icon, 0, FillMethod::None, 1, true, names[i]);
        }
        // Magenta is used nowhere else in the picture, and row 700 is below the last plate, which
        // ends at 605, so anything found there comes from this icon.
        AddImage(l, {20, 700, 100, 100}, Color(1, 0, 1), ImageShape::Icon, 0, FillMethod::None, 1, true,
                 "no-such-icon");
    });
    // Must start before the first capture, since that is when the warning is logged.
    LogCapture log;
    Image img;
    ASSERT_TRUE(CaptureOrFail(rs, img));
    // The second capture paints the unknown icon again; without it the single warning checked at
    // the end would prove nothing about repeats.
    ASSERT_TRUE(CaptureOrFail(rs, img));
    if (const char* keep = std::getenv("BD_KEEP_SCREENSHOTS"))
        img.SavePng(std::filesystem::path(keep) / "icons.png");
    auto gold = [](Color c) { return c.r > 0.5f && c.g > 0.35f && c.b < 0.4f; };
    for (int i = 0; i < 16; ++i) {
        int x = 20 + (i % 4) * 130, y = 100 + (i / 4) * 130;
        int inked = CountPixels(img, x, y, x + 110, y + 110, gold);
        // An icon's box has 12100 pixels. Fewer than about 1512 inked means that little or nothing
        // was drawn, and more than 10890 means a solid block instead of a shape.
        EXPECT_GT(inked, 110 * 110 / 8) << names[i];
        EXPECT_LT(inked, 110 * 110 * 9 / 10) << names[i];
    }
    EXPECT_EQ(CountPixels(img, 20, 700, 120, 800, [](Color c) { return c.r > 0.5f && c.b > 0.5f; }), 0);
    EXPECT_EQ(log.Count("no-such-icon"), 1);
}

TEST(Screenshot, RichUiTextColoursItsWords) {
    UseOffscreenVideo();
    World world;
    RenderSystem& rs = world.System<RenderSystem>();
    Camera::SetScreenSize({540, 200});
    rs.settings().clearColor = Color::Black();
    rs.AddOverlayPainter([](UiDrawList& l, Vector2) {
        UiTextCommand t;
        t.rect = {0, 0, 540, 200};
        // Three letters, a space and three letters in a centred line put the space near column
        // 270, so the plain word falls in the left half and the coloured one in the right.
        t.text = "WWW <color=#FF2020>WWW</color>";
        t.fontSize = 90;
        t.bold = true;
        // The tags are markup only with this set; it is what turns them into a colour instead of
        // printed letters.
        t.richText = true;
        t.align = TextAlign::Center;
        l.Text(t);
    });
    Image img;
    ASSERT_TRUE(CaptureOrFail(rs, img));
    // The tag's green, 0x20, is about 0.13, so red letters pass while white ones fail on green.
    auto red = [](Color c) { return c.r > 0.8f && c.g < 0.3f; };
    EXPECT_GT(CountPixels(img, 0, 0, 270, 200, Whiteish), 1500);
    EXPECT_EQ(CountPixels(img, 0, 0, 270, 200, red), 0);
    // Starts at 280 rather than 270, inside the gap left by the space, so that neither word
    // reaches into the other's count.
    EXPECT_GT(CountPixels(img, 280, 0, 540, 200, red), 1500);
    EXPECT_EQ(CountPixels(img, 280, 0, 540, 200, Whiteish), 0);
}

}  // namespace
