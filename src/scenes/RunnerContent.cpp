// The runner's levels as a scene editor would hold them, and the rules this scene plays by.
#include "scenes/RunnerContent.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/events/GameEventListener.h"
#include "framework/managers/InputManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "levels/LevelManager.h"
#include "levels/LevelTemplates.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh3D.h"
#include "platform/services/SplineFollower.h"
#include "platform/services/VirtualCamera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Joystick.h"
#include "runner/CameraControl.h"
#include "runner/Collectible.h"
#include "runner/CollectibleManager.h"
#include "runner/Fader.h"
#include "runner/LensaShake.h"
#include "runner/MoveParent.h"
#include "runner/ObstacleManager.h"
#include "runner/Player.h"
#include "runner/RelativeFollower.h"
#include "runner/RunnerState.h"
#include "runner/ThirdPersonMovement.h"
#include "runner/TopViewFollower.h"
#include "scenes/RunnerScene.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
using Game::Scripts::Levels::Level;
using Game::Scripts::Levels::LevelManager;
using Game::Scripts::Play::Obstacles::Obstacle;
using Type = Obstacle::Type;
namespace Play = Game::Scripts::Play;

namespace {

// World colours of the runner's models.
const Color kAsphalt{0.24f, 0.25f, 0.31f};
const Color kLaneMark{0.93f, 0.93f, 0.88f};
const Color kKerbRed{0.86f, 0.16f, 0.18f};
const Color kKerbWhite{0.95f, 0.95f, 0.95f};
const Color kGrass{0.40f, 0.68f, 0.33f};
const Color kDanger{0.84f, 0.10f, 0.12f};
const Color kDangerDark{0.45f, 0.05f, 0.07f};
const Color kHazardYellow{1.f, 0.80f, 0.10f};
const Color kSteel{0.55f, 0.58f, 0.64f};
const Color kCoin{1.f, 0.80f, 0.15f};
const Color kShirt{0.16f, 0.52f, 0.98f};
const Color kShorts{0.12f, 0.15f, 0.28f};
const Color kSkin{0.98f, 0.78f, 0.62f};
const Color kShoe{0.96f, 0.96f, 0.98f};
const Color kWall{0.36f, 0.22f, 0.62f};
const Color kTrunk{0.45f, 0.30f, 0.18f};
const Color kLeaves{0.18f, 0.52f, 0.26f};
const Color kSky{0.52f, 0.76f, 0.98f};

// The rotation that faces down the track at distance d. Objects placed with it have +z as the
// running direction and +x as the side that positive lateral values mean.
Quaternion Along(const Spline& s, float d) { return Quaternion::LookRotation(s.TangentAt(d)); }
// Lateral and height are measured in the track's own frame, so an offset stays square to the road
// in a bend. Where the track heads along +z, lateral 1.6 and height 1 simply add (1.6, 1, 0) to
// the point on the curve.
Vector3 At(const Spline& s, float d, float lateral, float height = 0) {
    return s.PositionAt(d) + Along(s, d) * Vector3{lateral, height, 0};
}

// A child placed along the track, facing along it.
SceneObject* OnTrack(SceneObject& root, const std::string& name, const Spline& s, float d, float lateral,
                     float height = 0) {
    SceneObject* o = Child(root, name);
    o->transform().SetPositionAndRotation(At(s, d, lateral, height), Along(s, d));
    return o;
}

// A part the player must not touch: tagged and with a trigger box of its drawn size.
void Dangerous(MeshRenderer& part) {
    SceneObject& o = part.sceneObject();
    // ObstacleHitRule::OnTriggerEnter looks for exactly this tag on the object that owns the
    // collider, so tag and collider have to stay on the same object.
    o.SetTag("Obstacle");
    o.AddComponent<BoxCollider>()->SetTrigger(true);
}

Material Glow(Color c, float amount) {
    Material m = Lit(c);
    m.emission = c * amount;
    return m;
}

// ---- the road and what stands beside it -------------------------------------------------------

void BuildRoad(SceneObject& root, const Spline& s, float halfWidth, uint32_t seed) {
    SceneObject* road = Child(root, "Road");
    const float step = 2.f;
    // Rounded up so that a remainder gets a segment of its own: a track 161 units long makes 81
    // segments, the last one cut to 1 unit by the min below.
    const int segments = static_cast<int>(std::ceil(s.length() / step));
    for (int i = 0; i < segments; ++i) {
        const float d0 = i * step, d1 = std::min(s.length(), d0 + step);
        // Each piece is 0.08 longer than the stretch it covers, so neighbours overlap a little and
        // no gap opens where the track bends.
        const float mid = (d0 + d1) * 0.5f, len = d1 - d0 + 0.08f;
        SceneObject* seg = OnTrack(*road, "Segment", s, mid, 0);
        Shape(*seg, "Asphalt", Mesh::Box(), kAsphalt, {0, -0.05f, 0}, {halfWidth * 2, 0.1f, len});
        // The two kerbs use opposite parity: red on one side faces white on the other, and both
        // alternate from segment to segment.
        Shape(*seg, "KerbLeft", Mesh::Box(), i % 2 ? kKerbRed : kKerbWhite, {-halfWidth - 0.2f, 0.02f, 0},
              {0.4f, 0.16f, len});
        Shape(*seg, "KerbRight", Mesh::Box(), i % 2 ? kKerbWhite : kKerbRed, {halfWidth + 0.2f, 0.02f, 0},
              {0.4f, 0.16f, len});
        // Marks at a third of the half-width on either side of the middle divide the road into
        // three lanes of equal width. Only even segments get them, which leaves the gaps between
        // dashes.
        if (i % 2 == 0)  // dashed lane lines
            for (float x : {-halfWidth / 3, halfWidth / 3})
                Shape(*seg, "Lane", Mesh::Box(), kLaneMark, {x, 0.005f, 0}, {0.12f, 0.02f, len * 0.6f});
    }
    // Trees and rocks, the same on every visit: a small generator of the level's own.
    uint32_t r = seed * 2654435761u + 1;
    // Returns a value from 0 up to but not including 1. Unsigned arithmetic wraps by definition,
    // and the 24 bits kept by the shift fit a float exactly, so the result can't round up to 1.
    // The draws form one sequence: adding, removing or reordering a call changes all the scenery
    // that comes after it.
    auto next = [&r] {
        r = r * 1664525u + 1013904223u;
        return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
    };
    SceneObject* scenery = Child(root, "Scenery");
    // Runs 20 units past the end of the curve, so that scenery also stands beyond the finish.
    for (float d = 4; d < s.length() + 20; d += 5.5f) {
        for (int side : {-1, 1}) {
            // Leaves about one spot in four empty. A skipped spot uses up a single draw, a filled
            // one four or five.
            if (next() < 0.25f) continue;
            // Between 2.5 and 11.5 units outside the road's edge, on either side, so nothing here
            // can stand on the road.
            const float lateral = side * (halfWidth + 2.5f + next() * 9.f);
            // The curve has no points past its end, so the distance is clamped there and the next
            // line pushes the spot on by what is left. With a length of 160, d = 163 gives the end
            // of the track plus 3 units.
            SceneObject* spot = OnTrack(*scenery, "Spot", s, std::min(d, s.length()), lateral);
            if (d > s.length()) spot->transform().Translate({0, 0, d - s.length()});
            const float size = 0.8f + next() * 0.7f;
            if (next() < 0.72f) {
                Shape(*spot, "Trunk", Mesh::Cylinder(), kTrunk, {0, 0.6f * size, 0},
                      {0.3f * size, 0.6f * size, 0.3f * size});
                Shape(*spot, "Crown", Mesh::Cone(), kLeaves.WithAlpha(1) * (0.85f + next() * 0.3f),
                      {0, 2.1f * size, 0}, {1.7f * size, 2.4f * size, 1.7f * size});
            } else {
                Shape(*spot, "Rock", Mesh::Sphere(16, 10), Color(0.55f, 0.55f, 0.58f), {0, 0.25f * size, 0},
                      {1.2f * size, 0.7f * size, 1.0f * size});
            }
        }
    }
}

// ---- obstacles ----------------------------------------------------------------------------------

// Red and white bands across a barrier.
void Stripes(SceneObject& model, Vector3 centre, Vector3 size, int bands) {
    // Splits size.x into equal bands and centres each in its share. Width 2 with 5 bands gives
    // bands 0.4 wide at x = -0.8, -0.4, 0, 0.4 and 0.8, red at both ends because the even ones are
    // red.
    const float w = size.x / bands;
    for (int b = 0; b < bands; ++b) {
        const float x = centre.x - size.x * 0.5f + w * (b + 0.5f);
        MeshRenderer* band = Shape(model, "Band", Mesh::Box(), b % 2 ? kKerbWhite : kDanger,
                                   {x, centre.y, centre.z}, {w, size.y, size.z});
        // The bands are the collision shape as well as the paint: together their boxes cover the
        // whole barrier.
        Dangerous(*band);
    }
}

SceneObject* ObstacleRoot(SceneObject& root, const Spline& s, const RunnerObstaclePlan& plan, float speed,
                          Obstacle*& out) {
    // Two levels on purpose: the outer object stays at its place on the track, and the Model child
    // is what the Obstacle is given to animate. The builders therefore put moving parts on the
    // returned model and standing ones, such as posts and rails, on its parent.
    SceneObject* o = OnTrack(root, "Obstacle", s, plan.distance, plan.lateral);
    SceneObject* model = Child(*o, "Model");
    out = o->AddComponent<Obstacle>();
    out->type = plan.type;
    out->speed = speed;
    out->model = model;
    // The default for all kinds; BuildSpinner replaces it.
    out->easeType = Ease::InOutSine;
    return model;
}

void BuildBarrier(SceneObject& root, const Spline& s, const RunnerObstaclePlan& plan) {
    Obstacle* o = nullptr;
    SceneObject* model = ObstacleRoot(root, s, plan, 1, o);
    // The bands reach from the road up to 1.1. The lamps, 0.24 across and centred at 1.22, rest on
    // that edge and are left out of the collision, since they aren't passed to Dangerous.
    Stripes(*model, {0, 0.55f, 0}, {2.0f, 1.1f, 0.5f}, 5);
    for (float x : {-0.8f, 0.8f})
        Shape(*model, "Lamp", Mesh::Sphere(16, 10), Glow(kHazardYellow, 0.8f), {x, 1.22f, 0},
              {0.24f, 0.24f, 0.24f});
}

void BuildPendulum(SceneObject& root, const Spline& s, const RunnerObstaclePlan& plan, float halfWidth) {
    Obstacle* o = nullptr;
    SceneObject* model = ObstacleRoot(root, s, plan, 0.38f, o);
    o->oscillation = {-55, 55};
    // The posts and the beam hang on the outer object, so they stand still while the model swings.
    SceneObject& frame = *model->parent();
    for (float x : {-halfWidth - 0.6f, halfWidth + 0.6f})
        Shape(frame, "Post", Mesh::Box(), kSteel, {x, 3.2f, 0}, {0.35f, 6.4f, 0.35f});
    // Just long enough to cover the posts: their outer faces are 0.775 beyond the road's edge and
    // the beam ends at 0.8.
    Shape(frame, "Beam", Mesh::Box(), kHazardYellow, {0, 6.35f, 0}, {halfWidth * 2 + 1.6f, 0.3f, 0.4f});
    // Puts the model's origin at the pivot under the beam. The arm and the ball are given negative
    // heights from here, so turning the model swings them. At rest the centre of the ball is 6.2 -
    // 5.0 = 1.2 above the road.
    model->transform().SetLocalPosition({0, 6.2f, 0});
    Shape(*model, "Arm", Mesh::Cylinder(12), kSteel, {0, -2.4f, 0}, {0.12f, 2.4f, 0.12f});
    MeshRenderer* ball =
        Shape(*model, "Ball", Mesh::Sphere(), kDangerDark, {0, -5.0f, 0}, {1.3f, 1.3f, 1.3f});
    // Tagged by hand instead of through Dangerous because the ball needs a sphere; a box would
    // also register hits at its empty corners. The arm has no collider and can't end a run.
    ball->sceneObject().SetTag("Obstacle");
    ball->sceneObject().AddComponent<SphereCollider>()->SetTrigger(true);
    // Spikes all round: it should look like it hurts.
    for (int i = 0; i < 8; ++i) {
        const float a = i * 45.f;
        Quaternion q = Quaternion::Euler(a, 0, 90) * Quaternion::Euler(0, 0, 0);
        if (i >= 6) q = Quaternion::Euler(i == 6 ? 0 : 180, 0, 0);
        Shape(*model, "Spike", Mesh::Cone(12), kHazardYellow, Vector3{0, -5.0f, 0} + q * Vector3{0, 0.75f, 0},
              {0.3f, 0.5f, 0.3f}, q);
    }
}

void BuildSlider(SceneObject& root, const Spline& s, const RunnerObstaclePlan& plan, float reach) {
    Obstacle* o = nullptr;
    SceneObject* model = ObstacleRoot(root, s, plan, 1.25f, o);
    // The waypoints are relative to the outer object, so the slide is centred on the plan's
    // lateral. The model is then placed at the second one, which makes it start at an end of its
    // travel.
    o->moving.waypoints = {{-reach, 0, 0}, {reach, 0, 0}};
    model->transform().SetLocalPosition({reach, 0, 0});
    Stripes(*model, {0, 0.7f, 0}, {1.7f, 1.4f, 1.0f}, 3);
    Shape(*model, "Top", Mesh::Box(), kHazardYellow, {0, 1.45f, 0}, {1.7f, 0.1f, 1.0f});
    // The rail it runs on.
    Shape(*model->parent(), "Rail", Mesh::Box(), kSteel, {0, 0.02f, 0}, {reach * 2 + 1.7f, 0.04f, 0.3f});
}

// A bar that sweeps round a hub; with `moving` the hub also slides across the road.
void BuildSpinner(SceneObject& root, const Spline& s, const RunnerObstaclePlan& plan, bool moving) {
    Obstacle* o = nullptr;
    SceneObject* model = ObstacleRoot(root, s, plan, moving ? 1.1f : 1.5f, o);
    // Turns about the vertical axis, so the bars sweep level with the road.
    o->rotating.angles = Play::Obstacles::Rotating::Angles::Y;
    // Replaces the easing set by ObstacleRoot: a constant rate keeps the sweep even, where an ease
    // in and out would slow the bar at the ends of each turn.
    o->easeType = Ease::Linear;
    if (moving) {
        o->moving.waypoints = {{-1.4f, 0, 0}, {1.4f, 0, 0}};
        model->transform().SetLocalPosition({1.4f, 0, 0});
    }
    MeshRenderer* hub = Shape(*model, "Hub", Mesh::Cylinder(16), kSteel, {0, 0.6f, 0}, {0.4f, 0.6f, 0.4f});
    Dangerous(*hub);
    // The sliding kind has shorter bars to make up for its travel: 1.4 of slide plus 1.1 of bar
    // reaches 2.5 to either side of its centre.
    const float half = moving ? 1.1f : 1.45f;
    // The sliding kind has two bars crossed at 90 degrees, the fixed one a single bar.
    for (int arm = 0; arm < (moving ? 2 : 1); ++arm) {
        SceneObject* bar = Child(*model, "Bar", {0, 0.75f, 0}, Quaternion::Euler(0, arm * 90.f, 0));
        for (int k = 0; k < 4; ++k) {
            // Four pieces, each half * 0.5 wide, fill the bar from -half to half. With half = 1.1
            // they are 0.55 wide and centred at -0.825, -0.275, 0.275 and 0.825.
            const float x = -half + half * 0.5f * (k + 0.5f);
            MeshRenderer* piece = Shape(*bar, "Piece", Mesh::Box(), k % 2 ? kKerbWhite : kDanger, {x, 0, 0},
                                        {half * 0.5f, 0.32f, 0.32f});
            // Each piece is a separate trigger parented to the bar, so the boxes turn with it. The
            // glowing tips are decoration only.
            Dangerous(*piece);
        }
        Shape(*bar, "Tip", Mesh::Sphere(12, 8), Glow(kHazardYellow, 0.6f), {half, 0, 0},
              {0.34f, 0.34f, 0.34f});
        Shape(*bar, "Tip", Mesh::Sphere(12, 8), Glow(kHazardYellow, 0.6f), {-half, 0, 0},
              {0.34f, 0.34f, 0.34f});
    }
}

void BuildObstacle(SceneObject& root, const Spline& s, const RunnerObstaclePlan& plan, float halfWidth) {
    // There is no default case: a new Type needs a builder here, or its plans add nothing to the
    // level.
    switch (plan.type) {
        case Type::Fixed:
            BuildBarrier(root, s, plan);
            break;
        case Type::Oscillation:
            BuildPendulum(root, s, plan, halfWidth);
            break;
        case Type::Moving:
            // The slider is 1.7 wide, so 0.85 of the 1.2 taken off is its own half and 0.35 is
            // left between it and the kerb at each end. This holds for plans with lateral 0, as
            // all the Moving ones have.
            BuildSlider(root, s, plan, halfWidth - 1.2f);
            break;
        case Type::Rotating:
            BuildSpinner(root, s, plan, false);
            break;
        case Type::Both:
            BuildSpinner(root, s, plan, true);
            break;
    }
}

// ---- coins, the finish, the wall ---------------------------------------------------------------

void BuildCoin(SceneObject& root, const Spline& s, float d, float lateral) {
    // The collider and the Collectible sit on the outer coin and only the Spin child turns, so the
    // pick-up zone never moves.
    SceneObject* coin = OnTrack(root, "Coin", s, d, lateral, 1.0f);
    // Larger than the drawn coin, whose radius is 0.4, so that a near miss still collects it.
    coin->AddComponent<SphereCollider>()->SetRadius(0.65f);
    coin->GetComponent<SphereCollider>()->SetTrigger(true);
    coin->AddComponent<Play::Collectible>()->valueOfCollectible = 1;
    SceneObject* spin = Child(*coin, "Spin");
    // The cylinder is tipped by 90 degrees to stand the coin on edge, facing the runner; the rim
    // gets the same turn so that the two stay together.
    Shape(*spin, "Face", Mesh::Cylinder(28), Glow(kCoin, 0.25f), {}, {0.8f, 0.045f, 0.8f},
          Quaternion::Euler(90, 0, 0));
    Shape(*spin, "Rim", Mesh::Torus(0.4f, 0.05f, 28, 8), Glow(Color(1.f, 0.9f, 0.4f), 0.3f), {}, {1, 1, 1},
          Quaternion::Euler(90, 0, 0));
    // Each coin starts its turn where it stands along the track, so a row ripples.
    spin->transform().SetLocalRotation(Quaternion::Euler(0, std::fmod(d * 37.f, 360.f), 0));
    // Relative and incremental: each loop adds a full turn to the angle reached, so the coin keeps
    // its own starting angle and doesn't jump between loops. Coins in a row are 2.2 units apart,
    // which is 2.2 * 37 = 81.4 degrees: the one at 8 starts at 296 and the one at 10.2 at 17.4.
    Tweens::LocalRotate(spin->transform(), {0, 360, 0}, 1.4f, RotateMode::Beyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
}

void BuildFinish(SceneObject& root, const Spline& s, float d, float halfWidth) {
    SceneObject* gate = OnTrack(root, "FinishGate", s, d, 0);
    for (float x : {-halfWidth - 0.5f, halfWidth + 0.5f})
        Shape(*gate, "Post", Mesh::Box(), kKerbWhite, {x, 2.2f, 0}, {0.4f, 4.4f, 0.4f});
    const int cols = 12;
    // The banner spans the posts from outer face to outer face, 0.7 beyond the road on each side,
    // which is where the 1.4 comes from.
    const float w = (halfWidth * 2 + 1.4f) / cols;
    for (int c = 0; c < cols; ++c)
        for (int row = 0; row < 2; ++row)
            Shape(*gate, "Check", Mesh::Box(), (c + row) % 2 ? Color(0.08f, 0.08f, 0.1f) : kKerbWhite,
                  {-halfWidth - 0.7f + w * (c + 0.5f), 3.9f + row * 0.45f, 0}, {w, 0.45f, 0.2f});
    // Raised by a few thousandths and given some thickness, so that it shows above the asphalt,
    // whose top is at height 0.
    for (int c = 0; c < cols; ++c)  // a chequered line on the road
        Shape(*gate, "Line", Mesh::Box(), c % 2 ? Color(0.08f, 0.08f, 0.1f) : kKerbWhite,
              {-halfWidth + (halfWidth * 2 / cols) * (c + 0.5f), 0.006f, 0},
              {halfWidth * 2 / cols, 0.02f, 0.8f});
    SceneObject* label = Child(*gate, "Label", {0, 5.0f, -0.15f});
    auto* text = label->AddComponent<TextMesh3D>();
    text->text = "FINISH";
    text->fontSize = 0.9f;
    text->bold = true;
    text->color = Color(1, 0.85f, 0.2f);
    // An invisible trigger from the road up to 3, reaching 1 unit past each edge of the road so
    // that a runner at the kerb still crosses it. It is a separate object because the Finish tag
    // belongs to this box alone, not to the posts.
    SceneObject* line = Child(*gate, "FinishLine", {0, 1.5f, 0});
    line->SetTag("Finish");
    auto* box = line->AddComponent<BoxCollider>();
    box->SetSize({halfWidth * 2 + 2, 3, 0.6f});
    box->SetTrigger(true);
}

void BuildFadeWall(SceneObject& root, const Spline& s, float d, float halfWidth) {
    SceneObject* wall = OnTrack(root, "FadeWall", s, d, 0);
    // The zone covers the whole wall and is deeper than it: it begins 1.2 in front of the centre,
    // while the wall's own face is at 0.25, so the player enters it before reaching the wall. It
    // has no Obstacle tag, so touching it is not a hit.
    auto* zone = wall->AddComponent<BoxCollider>();
    zone->SetCenter({0, 4.5f, 0});
    zone->SetSize({halfWidth * 2 + 8, 9, 2.4f});
    zone->SetTrigger(true);
    wall->AddComponent<Play::Fader>();
    // The opening is 0.6 wider than the road on each side, and each pillar takes the remaining 3.4
    // out to the edge of the zone.
    const float outer = halfWidth + 4.f, inner = halfWidth + 0.6f;
    const float pillar = outer - inner;
    Shape(*wall, "PillarLeft", Mesh::Box(), kWall, {-(inner + pillar * 0.5f), 4, 0}, {pillar, 8, 0.5f});
    Shape(*wall, "PillarRight", Mesh::Box(), kWall, {inner + pillar * 0.5f, 4, 0}, {pillar, 8, 0.5f});
    // Its lower edge is at 5.6 - 2.4 = 3.2, the height of the opening, and its top at 8 is level
    // with the pillars.
    Shape(*wall, "Lintel", Mesh::Box(), kWall, {0, 5.6f, 0}, {inner * 2, 4.8f, 0.5f});
    Shape(*wall, "Trim", Mesh::Box(), Glow(kHazardYellow, 0.3f), {0, 3.25f, -0.27f},
          {inner * 2, 0.15f, 0.05f});
    SceneObject* sign = Child(*wall, "Sign", {0, 5.6f, -0.3f});
    auto* text = sign->AddComponent<TextMesh3D>();
    text->text = "KEEP RUNNING";
    text->fontSize = 0.8f;
    text->bold = true;
}

// ---- the runner ----------------------------------------------------------------------------------

struct Character {
    SceneObject* player = nullptr;
    RunnerRig* rig = nullptr;
};

// The player's object, its first child the visible model, a trigger body, the rig and animator.
// pivotHeight: how far above the feet the player's own position is (a walker's ground probe
// starts there).
Character BuildCharacter(SceneObject& parent, Vector3 localPosition, float pivotHeight = 0) {
    SceneObject* player = Child(parent, "Player", localPosition);
    player->SetTag("Player");
    // Must stay the first child: ObstacleHitRule tips over whatever GetChild(0) returns. The
    // shadow is added to the player, not to the model, so it stays flat on the road when the model
    // falls.
    SceneObject* model = Child(*player, "Model", {0, -pivotHeight, 0});
    // RunnerRig::OnFrame writes this height again each frame with the bob added, so the 0.95 here
    // and the one there have to change together.
    SceneObject* body = Child(*model, "Body", {0, 0.95f, 0});
    Shape(*body, "Torso", Mesh::Capsule(), kShirt, {0, 0.38f, 0}, {0.56f, 0.36f, 0.4f});
    Shape(*body, "Head", Mesh::Sphere(), kSkin, {0, 1.02f, 0}, {0.42f, 0.44f, 0.42f});
    Shape(*body, "Cap", Mesh::Sphere(20, 10), kDanger, {0, 1.16f, -0.02f}, {0.45f, 0.25f, 0.45f});
    for (float x : {-0.09f, 0.09f})
        Shape(*body, "Eye", Mesh::Sphere(10, 6), Color(0.08f, 0.08f, 0.12f), {x, 1.04f, 0.19f},
              {0.07f, 0.09f, 0.05f});
    Shape(*body, "Visor", Mesh::Box(), kDanger, {0, 1.1f, 0.22f}, {0.3f, 0.04f, 0.2f});
    Shape(*body, "Shorts", Mesh::Box(), kShorts, {0, 0.0f, 0}, {0.52f, 0.26f, 0.36f});
    // Makes an empty object at the joint and hangs the limb below it, so that turning the returned
    // object swings the limb from hip or shoulder and not about its middle.
    auto limb = [&](SceneObject& at, const char* name, Vector3 pivot, Color c, float length, float width,
                    bool shoe) {
        SceneObject* p = Child(at, name, pivot);
        Shape(*p, "Upper", Mesh::Capsule(12, 8), c, {0, -length * 0.5f, 0}, {width, length * 0.5f, width});
        if (shoe) Shape(*p, "Shoe", Mesh::Box(), kShoe, {0, -length - 0.02f, 0.07f}, {0.2f, 0.12f, 0.32f});
        return p;
    };
    SceneObject* leftLeg = limb(*body, "LegLeft", {-0.14f, -0.05f, 0}, kSkin, 0.8f, 0.19f, true);
    SceneObject* rightLeg = limb(*body, "LegRight", {0.14f, -0.05f, 0}, kSkin, 0.8f, 0.19f, true);
    SceneObject* leftArm = limb(*body, "ArmLeft", {-0.36f, 0.62f, 0}, kSkin, 0.62f, 0.15f, false);
    SceneObject* rightArm = limb(*body, "ArmRight", {0.36f, 0.62f, 0}, kSkin, 0.62f, 0.15f, false);
    // Shadow blob under the feet.
    Shape(*player, "Shadow", Mesh::Cylinder(20), Color(0.05f, 0.05f, 0.08f, 0.35f),
          {0, 0.01f - pivotHeight, 0}, {0.8f, 0.005f, 0.8f});

    // The movement scripts place the player through its transform. The body is kinematic and free
    // of gravity, so physics doesn't push it about, while its trigger can still report contacts.
    auto* rb = player->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    auto* box = player->AddComponent<BoxCollider>();
    // Measured from the feet whatever the pivot: with pivotHeight 1 the centre is at -0.1 and the
    // box spans -1 to 0.8 around the player's position, which is again 0 to 1.8 above the ground.
    box->SetCenter({0, 0.9f - pivotHeight, 0});
    box->SetSize({0.7f, 1.8f, 0.6f});
    box->SetTrigger(true);

    auto controller = std::make_shared<AnimatorController>();
    // RunnerRig reads both of these by name each frame, so they have to be declared before the
    // controller is put to use.
    controller->AddFloat("VelocityZ");
    controller->AddFloat("VelocityX");
    auto* animator = player->AddComponent<Animator>();
    animator->SetController(controller);
    auto* rig = player->AddComponent<RunnerRig>();
    rig->animator = animator;
    rig->body = body;
    rig->leftLeg = leftLeg;
    rig->rightLeg = rightLeg;
    rig->leftArm = leftArm;
    rig->rightArm = rightArm;
    // Has to be on the object with the trigger box, since that is where OnTriggerEnter arrives.
    player->AddComponent<ObstacleHitRule>();
    return {player, rig};
}

struct Cameras {
    VirtualCamera* follower = nullptr;
};

// The overview camera has the higher priority, 10 against 0, and so holds the view while the level
// waits. The OnLevelStart listener in AddRunnerContent then asks CameraControl to move to the
// follower. The follower keeps its offset from one object and looks at another; the joystick
// runner passes the same object for both.
Cameras BuildCameras(SceneObject& root, SceneObject& follow, SceneObject& aim, Vector3 offset,
                     Vector3 overviewAt, Vector3 overviewLook) {
    SceneObject* overview = Child(root, "OverviewCamera");
    overview->transform().SetPositionAndRotation(overviewAt,
                                                 Quaternion::LookRotation(overviewLook - overviewAt));
    overview->AddComponent<VirtualCamera>()->priority = 10;

    SceneObject* cam = Child(root, "FollowerCamera");
    cam->SetActive(false);  // fields first, as the editor sets them
    auto* vcam = cam->AddComponent<VirtualCamera>();
    vcam->priority = 0;
    vcam->follow = &follow;
    vcam->lookAt = &aim;
    vcam->transposer.followOffset = offset;
    vcam->transposer.damping = 0.12f;
    vcam->noise.profileAmplitude = 0.05f;  // the shake's gain 5 is a quarter of a unit
    vcam->noise.profileFrequency = 3.f;
    auto* shake = cam->AddComponent<Play::LensaShake>();
    shake->dontDestroy = false;  // it belongs to the level
    cam->SetActive(true);
    SceneObject* control = Child(root, "CameraControl");
    // Same order as for the follower camera: the component must not wake before dontDestroy and
    // followerCamera are set.
    control->SetActive(false);
    auto* c = control->AddComponent<Play::CameraControl>();
    c->dontDestroy = false;
    c->followerCamera = vcam;
    control->SetActive(true);
    return {vcam};
}

void BuildSwipeRunner(SceneObject& root, const Spline& s) {
    SceneObject* path = Child(root, "Path");
    path->SetTag("Follower");
    auto* follower = path->AddComponent<SplineFollower>();
    follower->spline = s;
    // Carries the character along the track. Player, RelativeFollower and CameraAim are its
    // children, so they all travel with it.
    SceneObject* runner = Child(root, "Runner");
    runner->transform().SetPositionAndRotation(s.PositionAt(0), Along(s, 0));
    runner->AddComponent<Play::MoveParent>();
    SceneObject* relative = Child(*runner, "RelativeFollower");
    relative->AddComponent<Play::RelativeFollower>();
    Character ch = BuildCharacter(*runner, {});
    // RelativeFollower was created first, so the character would otherwise be the second child of
    // Runner; this makes it the first.
    ch.player->transform().SetSiblingIndex(0);
    auto* player = ch.player->AddComponent<Play::Player>();
    player->relativeFollower = relative;
    player->rotationSpeed = 10;
    // This runner has no ThirdPersonMovement to feed the animator's speeds, so the rig sets them
    // from the state of the level.
    ch.rig->drivesItsOwnFloats = true;
    // A point 5 units ahead, attached to Runner and not to the character, so that the character's
    // own sideways movement doesn't drag the aim with it.
    SceneObject* aim = Child(*runner, "CameraAim", {0, 1.2f, 5.f});
    const Vector3 start = s.PositionAt(0);
    // Before the start the camera looks the runner in the face; the run blends it behind.
    BuildCameras(root, *ch.player, *aim, {0, 4.4f, -6.6f}, start + Vector3{3.2f, 3.0f, 6.f},
                 start + Vector3{0, 2.1f, 0});
}

void BuildJoystickRunner(SceneObject& root, const Spline& s) {
    // With a pivot height of 1 the player's position is 1 above the road, and BuildCharacter
    // lowers the model by the same amount. The line below therefore adds 1 to the height to set
    // the feet on the road.
    Character ch = BuildCharacter(root, {}, 1.f);
    ch.player->transform().SetPositionAndRotation(s.PositionAt(0.5f) + Vector3{0, 1, 0}, Along(s, 0.5f));
    ch.player->AddComponent<Play::Player>();
    auto* walk = ch.player->AddComponent<Play::ThirdPerson::ThirdPersonMovement>();
    walk->movementType = Play::ThirdPerson::MovementType::Translate;
    // Shares the animator with the rig, which reads VelocityZ and VelocityX from it to move the
    // limbs.
    walk->animator = ch.rig->animator;
    SceneObject* rigObject = Child(root, "CameraRig");
    // Starts where the player is, so the camera that follows the rig has no distance to catch up
    // at first.
    rigObject->transform().SetPosition(ch.player->transform().position());
    rigObject->AddComponent<Play::TopViewFollower>();  // finds the level's player
    const Vector3 start = s.PositionAt(0);
    BuildCameras(root, *rigObject, *rigObject, {0, 11.5f, -7.5f}, start + Vector3{3.2f, 3.0f, 6.f},
                 start + Vector3{0, 2.1f, 0});
}

void BuildLevel(SceneObject& root, const RunnerLevelPlan& plan, uint32_t seed) {
    // One curve places everything in the level. The components that need it later receive it in
    // their own spline field, as this one ends with the call.
    const Spline s(plan.path);
    const float half = plan.joystick ? kWideRoadHalfWidth : kRoadHalfWidth;
    // Its top a little under the road, so that a ray from the feet down finds it.
    SceneObject* ground = Child(root, "Ground", s.PositionAt(s.length() * 0.5f) + Vector3{0, -0.55f, 0});
    // The heights are stacked to avoid flicker: the collider's top is at -0.05, the grass at -0.03
    // and the asphalt's top at 0. Changing one means checking the others.
    ground->AddComponent<BoxCollider>()->SetSize({260, 1, 260});
    Shape(root, "Grass", Mesh::Plane(), kGrass, s.PositionAt(s.length() * 0.5f) + Vector3{0, -0.03f, 0},
          {40, 1, 40});
    BuildRoad(root, s, half, seed);
    // The track's curve for whoever needs it (progress, the autoplay bot); it never walks.
    SceneObject* track = Child(root, "Track");
    auto* curve = track->AddComponent<SplineFollower>();
    curve->spline = s;
    curve->faceAlongPath = false;
    curve->Pause();
    SceneObject* obstacles = Child(root, "Obstacles");
    // Inactive while the manager is added, so that dontDestroy is set before it wakes, and active
    // again before the obstacles are built under it.
    obstacles->SetActive(false);
    auto* manager = obstacles->AddComponent<Play::Obstacles::ObstacleManager>();
    manager->dontDestroy = false;
    obstacles->SetActive(true);
    for (const RunnerObstaclePlan& o : plan.obstacles) BuildObstacle(*obstacles, s, o, half);
    // A row runs forward from its distance in steps of 2.2: a row at 8 with 5 coins has them at 8,
    // 10.2, 12.4, 14.6 and 16.8. A count of 0 adds none.
    SceneObject* coins = Child(root, "Coins");
    for (const RunnerCoinRow& row : plan.coins)
        for (int i = 0; i < row.count; ++i) BuildCoin(*coins, s, row.distance + i * 2.2f, row.lateral);
    // A negative distance means no wall, as in the third level; 0 would still build one at the
    // start.
    if (plan.fadeWallAt >= 0) BuildFadeWall(root, s, plan.fadeWallAt, half);
    // The progress bar divides by this same distance, so it is full at the gate and not at the end
    // of the curve.
    BuildFinish(root, s, s.length() - kFinishBeforeEnd, half);
    if (plan.joystick)
        BuildJoystickRunner(root, s);
    else
        BuildSwipeRunner(root, s);
}

// ---- the level rules ------------------------------------------------------------------------------

void Listen(SceneObject& parent, const char* name, const std::shared_ptr<VorletGame::Events::GameEvent>& ch,
            std::function<void()> fn) {
    // Each listener gets a child object of its own, named after the event. The subscription is
    // tied to the listener, and the event's empty payload is dropped before fn is called.
    auto* l = Child(parent, name)->AddComponent<VorletGame::Events::GameEventListener>();
    l->SetGameEvent(ch);
    l->lumoEventResponse.Subscribe(l, 0, [fn = std::move(fn)](VorletGame::Events::Void) { fn(); });
}

// The closing phases last a moment, then the level is won or lost; the progress bar follows the run.
class RunnerLevelRules : public Behaviour {
public:
    static constexpr float kClosingSeconds = 1.2f;

    void Close(bool success) {
        // The level is fixed now, through a Ref, and not looked up after the wait, when another
        // level could be the current one.
        Ref<Level> level(LevelManager::Instance()->CurrentLevel());
        StartRoutine(CloseAfter(level, success));
    }

protected:
    void OnFrame() override {
        auto* menu = VorletGame::Managers::MenuManager::Existing();
        auto* panel = menu ? menu->GamePanel() : nullptr;
        // The bar is left as it is until the level has started and again once it is no longer
        // running.
        if (!panel || !Play::CurrentLevelStarted()) return;
        Level* level = LevelManager::Instance()->CurrentLevel();
        SceneObject* track = level->sceneObject().FindChild("Track");
        auto* spline = track ? track->GetComponent<SplineFollower>() : nullptr;
        auto* player = dynamic_cast<Behaviour*>(level->player());
        // Also keeps the division below sound: a curve no longer than kFinishBeforeEnd would give
        // a divisor of zero or less.
        if (!spline || !player || spline->spline.length() <= kFinishBeforeEnd) return;
        const float done = spline->spline.NearestDistance(player->transform().position()) /
                           (spline->spline.length() - kFinishBeforeEnd);
        // The bar starts at 5 percent so that it is never quite empty: halfway gives 0.05 + 0.95 *
        // 0.5 = 0.525. Past the gate the value exceeds 1 and is clamped.
        panel->UpdateProgressBar(std::clamp(0.05f + 0.95f * done, 0.f, 1.f));
    }

private:
    Routine CloseAfter(Ref<Level> level, bool success) {
        co_await WaitSeconds(kClosingSeconds);
        // The level can be destroyed during the wait; the Ref is then empty and there is nothing
        // left to close.
        if (!level) co_return;
        if (success)
            level->OnLevelBeforeSuccess();
        else
            level->OnLevelBeforeFail();
    }
};

}  // namespace

// ---- behaviours ------------------------------------------------------------------------------------

void RunnerRig::OnFrame() {
    // Poses the limbs by code from the two animator speeds. The speeds give a run amount from 0 to
    // 1, that amount advances a phase, and the sine of the phase swings the legs and arms and
    // lifts the body.
    Animator* a = animator.Get();
    if (!a) return;
    const float dt = world().time().deltaTime;
    if (drivesItsOwnFloats) {
        // Eased over 0.15 seconds, so the run builds up and dies away instead of switching.
        a->SetFloat("VelocityZ", Play::CurrentLevelStarted() ? 1.f : 0.f, 0.15f, dt);
        a->SetFloat("VelocityX", 0.f, 0.15f, dt);
    }
    const float vz = a->GetFloat("VelocityZ"), vx = a->GetFloat("VelocityX");
    // The length of the two speeds together, capped at 1 so that moving diagonally isn't faster
    // than straight: 1 and 1 would give 1.41.
    run_ = std::clamp(std::sqrt(vz * vz + vx * vx), 0.f, 1.f);
    // The phase advances faster as the run does: at 0.5 it goes at 0.4 + 0.3 = 0.7 of stride.
    // Below 0.01 it stops, and since the swing is also scaled by run_, the limbs come to rest
    // hanging straight.
    if (run_ > 0.01f) phase_ += dt * stride * (0.4f + 0.6f * run_);
    const float swing = std::sin(phase_) * 42.f * run_;
    auto turn = [](const Ref<SceneObject>& o, Quaternion q) {
        if (SceneObject* s = o.Get()) s->transform().SetLocalRotation(q);
    };
    // The legs swing against each other and each arm against the leg on its own side. The fixed 8
    // degrees hold the arms away from the torso.
    turn(leftLeg, Quaternion::Euler(swing, 0, 0));
    turn(rightLeg, Quaternion::Euler(-swing, 0, 0));
    turn(leftArm, Quaternion::Euler(-swing * 0.9f, 0, -8));
    turn(rightArm, Quaternion::Euler(swing * 0.9f, 0, 8));
    if (SceneObject* b = body.Get()) {
        // The absolute value makes two rises in each full cycle, one for each step, of at most
        // 0.09.
        b->transform().SetLocalPosition({0, 0.95f + std::fabs(std::sin(phase_)) * 0.09f * run_, 0});
        // Leans forward by up to 9 degrees with the run and tilts by up to 10 for sideways speed
        // 1.
        b->transform().SetLocalRotation(Quaternion::Euler(9.f * run_, 0, -vx * 10.f));
    }
}

void KeySteer::OnFrame() {
    // The stick and the keys start a loaded level too: a press on the stick's area is a touch
    // on the interface, which the first-touch rule does not count.
    if (Play::CurrentLevelState() == Level::State::Loaded) {
        auto* input = VorletGame::Managers::InputManager::Existing();
        Joystick* stick = input ? input->GetJoystick() : nullptr;
        // A stick held exactly at its centre counts as well, so pressing it is enough to start.
        const bool pushed = stick && stick->isActiveAndEnabled() &&
                            (stick->isHeld() || stick->Direction().SqrMagnitude() > 0);
        const bool key =
            Input::GetKey("Right") || Input::GetKey("Left") || Input::GetKey("A") || Input::GetKey("D");
        if (pushed || key)
            if (Level* level = LevelManager::Instance()->CurrentLevel()) level->OnFirstTouch();
    }
    if (!Play::CurrentLevelStarted()) return;
    // Opposite keys cancel out, and the early return below then leaves the follower alone.
    float dir = 0;
    if (Input::GetKey("Right") || Input::GetKey("D")) dir += 1;
    if (Input::GetKey("Left") || Input::GetKey("A")) dir -= 1;
    // Used as a divisor below, so zero or a negative setting disables steering by keys.
    const float sensibility = Game::Settings::GameSettings::Current().relativeSwipeSensibility;
    if (dir == 0 || sensibility <= 0) return;
    // Scaled by frame time, so the speed doesn't depend on the frame rate; a sensibility of 2
    // halves the offset passed on. Joystick levels are built without a RelativeFollower, so the
    // keys do nothing in them beyond starting the level.
    if (auto* f = world().FindObjectOfType<Play::RelativeFollower>())
        f->TranslatePosition({dir * unitsPerSecond * world().time().deltaTime / sensibility, 0});
}

void ObstacleHitRule::OnTriggerEnter(Collider& other) {
    // Obstacles are made of many triggers, so one collision can report several. Contacts outside a
    // started level are ignored and don't count in the record.
    if (!other.sceneObject().CompareTag("Obstacle") || !Play::CurrentLevelStarted()) return;
    world().System<RunnerRecord>().obstaclesHit++;
    LevelManager::Instance()->StartCurrentLevelBeforeFail();
    // Knocked back and over.
    if (transform().childCount() > 0) {
        // Only the model is tweened. RunnerRig moves the body and limbs beneath it, so the two
        // don't write to the same transforms.
        Transform& model = *transform().GetChild(0);
        Tweens::LocalRotate(model, Vector3{-70, 0, 0}, 0.35f).SetEase(Ease::OutQuad);
        // Offset from where the model is now, which keeps the lowered pivot of the joystick
        // runner: (0, -1, 0) becomes (0, -1, -0.8). At 0.35 seconds, both moves finish well within
        // kClosingSeconds.
        Tweens::LocalMove(model, model.localPosition() + Vector3{0, 0, -0.8f}, 0.35f).SetEase(Ease::OutQuad);
    }
}

const std::vector<RunnerLevelPlan>& RunnerLevels() {
    using T = Type;
    // Each entry gives the name, the points of the path, whether it uses the joystick, the
    // obstacles as type, distance and lateral, the coin rows as distance, lateral and count, and
    // the distance of the fade wall. Being static, the list is built once and stays in place,
    // which AddRunnerContent relies on when it keeps references to the plans.
    static const std::vector<RunnerLevelPlan> levels = {
        {"RunnerLevel1",
         {{0, 0, 0}, {0, 0, 40}, {5, 0, 80}, {0, 0, 120}, {0, 0, 160}},
         false,
         {{T::Fixed, 22, -1.6f},
          {T::Fixed, 32, 1.6f},
          {T::Moving, 46, 0},
          {T::Oscillation, 62, 0},
          {T::Rotating, 82, -1.6f},
          {T::Both, 100, 0},
          {T::Fixed, 114, 0},
          {T::Rotating, 128, 1.6f}},
         {{8, 0, 5},
          {25, 1.6f, 4},
          {35, -1.6f, 4},
          {52, 0, 3},
          {67, -2, 4},
          {88, 1.4f, 4},
          {106, -1.8f, 3},
          {118, 1.8f, 4},
          {134, -1.4f, 4}},
         72},
        {"RunnerLevel2",
         {{0, 0, 0}, {0, 0, 30}, {-6, 0, 70}, {2, 0, 110}, {8, 0, 150}, {4, 0, 190}, {4, 0, 210}},
         false,
         {{T::Moving, 18, 0},
          {T::Fixed, 30, 0},
          {T::Oscillation, 44, 0},
          {T::Both, 58, 0},
          {T::Rotating, 72, 1.6f},
          {T::Fixed, 84, -1.6f},
          {T::Oscillation, 98, 0},
          {T::Moving, 116, 0},
          {T::Both, 132, 0},
          {T::Rotating, 148, -1.6f},
          {T::Fixed, 160, 1.6f},
          {T::Oscillation, 176, 0}},
         {{6, 0, 4},
          {22, -1.8f, 3},
          {34, 1.8f, 4},
          {49, -1.6f, 3},
          {63, 1.8f, 3},
          {76, -1.6f, 4},
          {88, 1.6f, 3},
          {104, 0, 4},
          {121, -1.8f, 4},
          {138, 1.8f, 3},
          {152, 1.6f, 3},
          {165, -1.6f, 4},
          {182, 0, 4}},
         92},
        {"RunnerLevel3",
         {{0, 0, 0}, {0, 0, 25}, {6, 0, 55}, {6, 0, 80}, {0, 0, 110}},
         true,
         {{T::Fixed, 14, -2.5f},
          {T::Fixed, 14, 2.5f},
          {T::Rotating, 30, 0},
          {T::Moving, 44, 0},
          {T::Oscillation, 58, 0},
          {T::Both, 72, 0},
          {T::Rotating, 86, -2}},
         {{5, 0, 3}, {20, -3, 3}, {36, 3, 3}, {50, -2.5f, 3}, {64, 2.5f, 3}, {78, -3, 3}, {90, 2, 3}},
         -1},
    };
    return levels;
}

void AddRunnerContent(World& world, const LevelChannels& channels) {
    auto& templates = world.System<Game::Scripts::Levels::LevelTemplates>();
    uint32_t seed = 1;
    for (const RunnerLevelPlan& plan : RunnerLevels()) {
        Template t = MakeLevelTemplate(plan.name, channels);
        // The template's own build step is kept and run first, and the runner's content is then
        // added to the same root.
        auto base = std::move(t.build);
        // The plan can be captured by reference because RunnerLevels() never goes away. The seed
        // is captured by value: it changes with each pass, and each level has to keep its own to
        // get the same scenery again.
        t.build = [base, &plan, seed](SceneObject& root) {
            base(root);
            BuildLevel(root, plan, seed);
        };
        templates.Register(std::move(t));
        ++seed;
    }

    // Created in the world and not under a level, so one set of listeners serves all the levels as
    // they come and go.
    SceneObject* rulesObject = world.CreateObject("RunnerLevelRules");
    auto* rules = rulesObject->AddComponent<RunnerLevelRules>();
    Ref<RunnerLevelRules> r(rules);
    // Looked up at each call, and not once here, because the menu may not exist yet when the scene
    // is put together.
    auto panel = [] {
        auto* menu = VorletGame::Managers::MenuManager::Existing();
        return menu ? menu->GamePanel() : nullptr;
    };
    // Counts are kept for won levels: what a lost run picked up is forgotten at the next load.
    Listen(*rulesObject, "OnLevelLoad", channels.level.onLevelLoad, [panel] {
        Play::CollectibleManager::Instance()->GetTotalCollectibleCount();
        if (auto* p = panel()) p->UpdateCollectibleBar();
        // The hint matches the controls of the level.
        Level* level = LevelManager::Instance()->CurrentLevel();
        // Told from what was built, not from the plan: only BuildJoystickRunner adds a
        // ThirdPersonMovement.
        const bool joystick =
            level && level->sceneObject().GetComponentInChildren<Play::ThirdPerson::ThirdPersonMovement>();
        auto* menu = VorletGame::Managers::MenuManager::Existing();
        auto* tutorial = menu ? menu->tutorialPanel.Get() : nullptr;
        if (SceneObject* hint = tutorial ? tutorial->sceneObject().FindChild("TutorialText") : nullptr)
            if (auto* text = hint->GetComponent<UiText>())
                text->text = joystick ? "DRAG BELOW TO WALK" : "SWIPE TO STEER";
    });
    // The routine is started on the camera control itself, which belongs to the level, so it
    // doesn't outlive the cameras it moves.
    Listen(*rulesObject, "OnLevelStart", channels.level.onLevelStart, [] {
        if (auto* control = Play::CameraControl::Existing())
            control->StartRoutine(control->CinematicTransition({Play::CameraControl::Type::Follower}));
    });
    // Starts the short closing wait; the level is told of its result only after that.
    Listen(*rulesObject, "OnLevelBeforeSuccess", channels.level.onLevelBeforeSuccess, [r] {
        if (r) r->Close(true);
    });
    Listen(*rulesObject, "OnLevelBeforeFail", channels.level.onLevelBeforeFail, [r] {
        if (r) r->Close(false);
    });
    Listen(*rulesObject, "OnLevelSuccess", channels.level.onLevelSuccess, [] {
        // The only place here that stores the coin total; the fail listener below leaves it out,
        // so the next load reads back the last stored one.
        Play::CollectibleManager::Instance()->SetTotalCollectibleCount();
        World::Current()->System<RunnerRecord>().levelsFinished++;
    });
    Listen(*rulesObject, "OnLevelFail", channels.level.onLevelFail,
           [] { World::Current()->System<RunnerRecord>().levelsFailed++; });
}

}  // namespace scenes
