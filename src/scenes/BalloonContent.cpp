// Builds the balloon side of the scene: looks made of primitive meshes, the soft-body flying
// balloon, the six worker models with their pumps and hoses, the platform grid and the wallet's
// HUD, and wires the drag layer to the workers and the lock overlays.
#include "scenes/BalloonContent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/balloons/Baloon.h"
#include "game/balloons/BaloonController.h"
#include "game/balloons/HoseAnimatorController.h"
#include "game/balloons/JSONParce.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerController.h"
#include "game/balloons/WorkerManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerMovementController.h"
#include "game/balloons/WorkerPicker.h"
#include "game/balloons/WorkerPlatformController.h"
#include "game/balloons/WorkerPlatformsParticleController.h"
#include "game/economy/GamePanel.h"
#include "game/economy/MoneyTextController.h"
#include "game/economy/PoolingUIMoneyObject.h"
#include "game/frame/MenuManager.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/DragLayer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TextMesh3D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/BalloonPop.h"
#include "scenes/DoorContent.h"
#include "scenes/DropHighlight.h"
#include "scenes/FitText.h"
#include "scenes/SceneKit.h"
#include "scenes/TapMeter.h"
#include "scenes/TapRipple.h"
#include "scenes/WorkerLevelLabel.h"

namespace scenes {

using namespace platform;
using namespace Game::Scripts;

namespace {

constexpr int kBaloonLayer = Baloon::kBaloonLayer;
constexpr int kTextMoneyPoolCount = 8;
constexpr int kMoneyImagePoolCount = 160;  // one per coin of the richest door, and some

// The balloon's looks are this big inside the body, which the spawner scales from 2.5 to 6.
constexpr float kLookSize = 0.3f;

const Color kGround{0.42f, 0.66f, 0.36f};
const Color kBench{0.55f, 0.38f, 0.22f};
const Color kPedestal{0.55f, 0.6f, 0.72f};
const Color kHose{0.2f, 0.22f, 0.25f};
const Color kPumpBody{0.75f, 0.2f, 0.18f};
const Color kSkin{0.98f, 0.8f, 0.64f};

// ---- balloon looks ---------------------------------------------------------------------------

std::vector<Vector2> HeartOutline() {
    std::vector<Vector2> pts;
    for (int i = 0; i < 48; ++i) {
        const float t = 2.f * Mathf::PI * static_cast<float>(i) / 48.f;
        const float s = std::sin(t);
        pts.push_back(
            {16 * s * s * s / 17.f,
             (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) / 17.f});
    }
    return pts;
}

std::vector<Vector2> StarOutline(int points, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a = Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? 1.f : inner;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

struct BaloonLook {
    const char* name;
    Color color;
};

// One look per balloon level: round, long, heart, star, big, and a crown-topped gold one.
PooledVector<Ref<MeshRenderer>> BuildLooks(SceneObject& body) {
    static const Mesh heart = Mesh::Extrude(HeartOutline(), 0.7f);
    static const Mesh star = Mesh::Extrude(StarOutline(5, 0.5f), 0.6f);
    static const Mesh sphere = Mesh::Sphere(28, 18);
    static const Mesh gem = Mesh::Extrude(StarOutline(8, 0.78f), 0.9f);
    const float s = kLookSize;
    PooledVector<Ref<MeshRenderer>> looks;
    looks.emplace_back(Shape(body, "Round", sphere, Color(0.93f, 0.22f, 0.3f), {}, {s, s * 1.1f, s}));
    looks.emplace_back(Shape(body, "Long", sphere, Color(0.2f, 0.55f, 0.95f), {0, 0.05f, 0},
                             {s * 0.7f, s * 1.5f, s * 0.7f}));
    looks.emplace_back(
        Shape(body, "Heart", heart, Color(1.f, 0.35f, 0.65f), {}, {s * 0.6f, s * 0.6f, s * 0.6f}));
    looks.emplace_back(
        Shape(body, "Star", star, Color(1.f, 0.8f, 0.15f), {}, {s * 0.62f, s * 0.62f, s * 0.62f}));
    looks.emplace_back(
        Shape(body, "Big", sphere, Color(0.55f, 0.3f, 0.9f), {}, {s * 1.3f, s * 1.25f, s * 1.3f}));
    looks.emplace_back(Shape(body, "Gem", gem, Color(0.2f, 0.85f, 0.7f), {}, {s * 0.6f, s * 0.6f, s * 0.6f}));
    return looks;
}

TextMesh3D* ValueText(SceneObject& parent, Vector3 at, float size) {
    auto* t = Child(parent, "ValueText", at)->AddComponent<TextMesh3D>();
    t->fontSize = size;
    t->bold = true;
    t->billboard = true;
    t->text = "0";
    return t;
}

// ---- the worker's models ---------------------------------------------------------------------

struct WorkerLevelLook {
    Color shirt;
    float size;      // overall scale of the model
    int hat;         // 0 none, 1 cap, 2 helmet, 3 cone, 4 crown, 5 halo
    bool animated;   // pumps by animation; else its pump shakes
    int mergePoint;  // pumping points of the level
};

const WorkerLevelLook kWorkerLevels[] = {
    {{0.25f, 0.5f, 0.95f}, 1.15f, 0, false, 1},  {{0.2f, 0.75f, 0.35f}, 1.22f, 1, true, 2},
    {{0.95f, 0.55f, 0.15f}, 1.29f, 2, false, 4}, {{0.6f, 0.3f, 0.85f}, 1.36f, 3, true, 8},
    {{0.9f, 0.2f, 0.25f}, 1.43f, 4, false, 16},  {{0.95f, 0.8f, 0.2f}, 1.5f, 5, true, 32},
};

std::shared_ptr<const AnimatorController> PumpController() {
    static std::shared_ptr<const AnimatorController> made = [] {
        auto clip = std::make_shared<AnimationClip>("Pump", 0.6f, true);
        clip->AddPosition("Pump/Handle",
                          {{0.f, {0, 0.78f, 0}}, {0.3f, {0, 0.52f, 0}}, {0.6f, {0, 0.78f, 0}}});
        clip->AddEulerRotation("Body", {{0.f, {0, 0, 0}}, {0.3f, {18, 0, 0}}, {0.6f, {0, 0, 0}}});
        clip->AddEvent(0.3f, "OnPumpPumped");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Pump", clip);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return made;
}

void BuildHat(SceneObject& head, int hat, Color color) {
    static const Mesh sphere = Mesh::Sphere(20, 12);
    switch (hat) {
        case 1:  // cap with a peak
            Shape(head, "Cap", sphere, color, {0, 0.12f, 0}, {0.34f, 0.18f, 0.34f});
            Shape(head, "Peak", Mesh::Box(), color, {0, 0.1f, 0.17f}, {0.26f, 0.03f, 0.16f});
            break;
        case 2:  // hard hat
            Shape(head, "Helmet", sphere, Color(1.f, 0.85f, 0.1f), {0, 0.1f, 0}, {0.4f, 0.26f, 0.4f});
            Shape(head, "Brim", Mesh::Cylinder(24), Color(1.f, 0.85f, 0.1f), {0, 0.04f, 0},
                  {0.48f, 0.015f, 0.48f});
            break;
        case 3:  // wizard's cone
            Shape(head, "Cone", Mesh::Cone(24), color, {0, 0.3f, 0}, {0.32f, 0.45f, 0.32f});
            break;
        case 4:  // crown
            Shape(head, "Crown", Mesh::Torus(0.4f, 0.08f, 24, 10), Color(1.f, 0.78f, 0.2f), {0, 0.16f, 0},
                  {0.36f, 0.5f, 0.36f});
            for (int i = 0; i < 5; ++i) {
                const float a = 2.f * Mathf::PI * static_cast<float>(i) / 5.f;
                Shape(head, "Spike" + std::to_string(i), Mesh::Cone(12), Color(1.f, 0.78f, 0.2f),
                      {0.14f * std::cos(a), 0.24f, 0.14f * std::sin(a)}, {0.06f, 0.1f, 0.06f});
            }
            break;
        case 5:  // halo and glowing eyes of the master pumper
            Shape(head, "Halo", Mesh::Torus(0.4f, 0.05f, 24, 8), Color(1.f, 0.95f, 0.5f), {0, 0.34f, 0},
                  {0.5f, 0.5f, 0.5f});
            Shape(head, "Topknot", sphere, Color(0.3f, 0.2f, 0.1f), {0, 0.2f, -0.04f}, {0.16f, 0.16f, 0.16f});
            break;
        default:
            Shape(head, "Hair", sphere, Color(0.35f, 0.22f, 0.12f), {0, 0.08f, -0.03f}, {0.33f, 0.2f, 0.33f});
            break;
    }
}

// The hose runs from the pump's top to the balloon (the worker faces the spawner along +Z). Its
// segments lie with their X axis along the hose, so that the pulse's (1, 3, 3) swells them across.
SceneObject* BuildHose(SceneObject& model, float invScale, HoseAnimatorController*& controller) {
    SceneObject* hose = Child(model, "Hose");
    controller = hose->AddComponent<HoseAnimatorController>();
    const Vector3 from{0.f, 0.7f, 0.55f};
    // The balloon's middle, seen from a worker on a pumping platform about 2.9 away.
    const Vector3 to{0.f, (kSpawnPoint.y - kWorkerHeight) * invScale, 2.1f * invScale};
    const Vector3 d = to - from;
    const int segments = 7;
    const float length = d.Magnitude() / segments;
    const Quaternion along = Quaternion::FromToRotation(Vector3::Right(), d.Normalized());
    static const Mesh tube = Mesh::Cylinder(14);
    for (int i = 0; i < segments; ++i) {
        const Vector3 at = from + d * ((static_cast<float>(i) + 0.5f) / segments);
        SceneObject* bone = Child(*hose, "Seg" + std::to_string(i), at, along);
        Shape(*bone, "Tube", tube, kHose, {}, {0.09f, length * 0.55f, 0.09f}, Quaternion::Euler(0, 0, 90));
        controller->hoseBones.emplace_back(bone);
    }
    return hose;
}

// One level's model: body, head, arms, the pump before it and the hose to the balloon.
WorkerController* BuildWorkerLevel(SceneObject& root, int level, WorkerMergeController& merge) {
    const WorkerLevelLook& look = kWorkerLevels[level];
    static const Mesh sphere = Mesh::Sphere(20, 12);
    static const Mesh capsule = Mesh::Capsule(16, 8);
    SceneObject* model = Child(root, "Level" + std::to_string(level), {}, Quaternion::Identity(),
                               {look.size, look.size, look.size});
    merge.mergeWorkerLevels.emplace_back(model);
    merge.mergePoints.push_back(look.mergePoint);
    auto* controller = model->AddComponent<WorkerController>();
    controller->hasAnim = look.animated;

    SceneObject* body = Child(*model, "Body");
    Shape(*body, "Legs", capsule, Color(0.2f, 0.24f, 0.35f), {0, 0.25f, 0}, {0.28f, 0.14f, 0.22f});
    Shape(*body, "Torso", capsule, look.shirt, {0, 0.62f, 0}, {0.36f, 0.2f, 0.28f});
    for (int side : {-1, 1})
        Shape(*body, side < 0 ? "ArmL" : "ArmR", capsule, look.shirt, {0.2f * side, 0.62f, 0.16f},
              {0.1f, 0.14f, 0.1f}, Quaternion::Euler(60, 0, 0));
    SceneObject* head = Child(*body, "Head", {0, 1.f, 0});
    Shape(*head, "Face", sphere, kSkin, {}, {0.3f, 0.3f, 0.3f});
    for (int side : {-1, 1})
        Shape(*head, side < 0 ? "EyeL" : "EyeR", sphere, level == 5 ? Color(0.2f, 0.9f, 1.f) : Color::Black(),
              {0.06f * side, 0.03f, 0.14f}, {0.045f, 0.05f, 0.03f});
    BuildHat(*head, look.hat, look.shirt);

    SceneObject* pump = Child(*model, "Pump", {0, 0, 0.5f});
    Shape(*pump, "Barrel", Mesh::Cylinder(16), kPumpBody, {0, 0.3f, 0}, {0.16f, 0.3f, 0.16f});
    Shape(*pump, "Foot", Mesh::Box(), Color(0.3f, 0.3f, 0.32f), {0, 0.02f, 0}, {0.3f, 0.04f, 0.2f});
    SceneObject* handle = Child(*pump, "Handle", {0, 0.78f, 0});
    Shape(*handle, "Rod", Mesh::Cylinder(8), Color(0.7f, 0.7f, 0.72f), {0, -0.12f, 0}, {0.04f, 0.14f, 0.04f});
    Shape(*handle, "Grip", capsule, Color(0.15f, 0.15f, 0.15f), {}, {0.06f, 0.14f, 0.06f},
          Quaternion::Euler(0, 0, 90));
    controller->pumpTr = pump;

    HoseAnimatorController* hoseController = nullptr;
    SceneObject* hose = BuildHose(*model, 1.f / look.size, hoseController);
    hose->SetActive(false);  // shown only while pumping
    controller->hoseObject = hose;
    controller->hoseAnimatorController = hoseController;

    if (look.animated) {
        auto* animator = model->AddComponent<Animator>();
        animator->SetController(PumpController());
        animator->speed = 0;  // stands still until it pumps
        controller->animators.emplace_back(animator);
    }
    model->SetActive(false);
    merge.workerControllers.emplace_back(controller);
    return controller;
}

ParticleBurst* Sparkles(SceneObject& parent, const std::string& name, Vector3 at,
                        std::initializer_list<Color> colors, int count) {
    auto* ps = Child(parent, name, at)->AddComponent<ParticleBurst>();
    ps->colors.assign(colors.begin(), colors.end());
    ps->emitCount = count;
    ps->startSpeedMin = 1.5f;
    ps->startSpeedMax = 3.f;
    ps->gravity = {0, -3.f, 0};
    ps->lifetimeMin = 0.5f;
    ps->lifetimeMax = 0.9f;
    return ps;
}

// ---- the platforms ---------------------------------------------------------------------------

Quaternion FacingSpawner(Vector3 from) {
    Vector3 d = kSpawnPoint - from;
    d.y = 0;
    return d.SqrMagnitude() < 1e-6f ? Quaternion::Identity() : Quaternion::LookRotation(d.Normalized());
}

// The lock overlay on a platform's place: a padlock, the price tag and the advertisement badge.
// It starts hidden; the layout loader shows it while the platform is locked.
void BuildLockOverlay(SceneObject& place, const PlatformPlan& plan,
                      WorkerPlatformsParticleController& effects) {
    static const Mesh sphere = Mesh::Sphere(16, 10);
    SceneObject* lock = Child(place, "Padlock", {0, 0.55f, 0});
    Shape(*lock, "Body", Mesh::Box(), Color(0.85f, 0.65f, 0.15f), {}, {0.55f, 0.45f, 0.25f});
    Shape(*lock, "Shackle", Mesh::Torus(0.4f, 0.08f, 20, 8), Color(0.7f, 0.72f, 0.76f), {0, 0.3f, 0},
          {0.45f, 0.45f, 0.45f}, Quaternion::Euler(90, 0, 0));
    Shape(*lock, "Keyhole", sphere, Color(0.2f, 0.14f, 0.05f), {0, 0, -0.13f}, {0.1f, 0.1f, 0.03f});
    // The tag turns to the camera with the lookAt marker of the platform's effects.
    SceneObject* tag = Child(place, "PriceTag", {0, 1.35f, 0});
    // Wide enough for a five-digit price.
    MeshRenderer* bg = Shape(*tag, "Background", Mesh::Box(), Color::Grey(), {}, {1.8f, 0.56f, 0.05f});
    auto* text = Child(*tag, "Price", {0, -0.02f, -0.05f})->AddComponent<TextMesh3D>();
    text->fontSize = 0.46f;
    text->bold = true;
    auto* overlay = place.AddComponent<WorkerPlatformController>();
    overlay->transformPlatform = &place;
    overlay->price = plan.price;
    overlay->textPrice = text;
    overlay->isAdd = plan.isAdd;
    overlay->workerPlatformsParticleController = &effects;
    overlay->moneySpriteBackGround = bg;
    // The tag reads green when the balance covers the price, grey when not; white text on both.
    overlay->greenColor = Color(0.16f, 0.62f, 0.3f);
    overlay->greyColor = Color(0.42f, 0.44f, 0.48f);
    SceneObject* badge = Child(*tag, "AdBadge");
    Shape(*badge, "Screen", Mesh::Box(), Color(0.95f, 0.3f, 0.35f), {0, 0, -0.03f}, {0.7f, 0.32f, 0.04f});
    Shape(*badge, "Play", Mesh::Extrude({{-0.5f, -0.6f}, {0.7f, 0}, {-0.5f, 0.6f}}, 0.2f), Color::White(),
          {0, 0, -0.07f}, {0.14f, 0.14f, 0.14f});
    badge->SetActive(false);
    overlay->addObject = badge;
    effects.lookAtObject = tag;
    place.SetActive(false);
}

void BuildPlatform(SceneObject& gridRoot, size_t index, const PlatformPlan& plan,
                   PlatformPositioner& record) {
    const Vector3 top = plan.position;
    SceneObject* base = Child(gridRoot, "Platform" + std::to_string(index), {top.x, 0, top.z});
    static const Mesh cylinder = Mesh::Cylinder(32);
    if (plan.isMergePlatform) {
        Shape(*base, "Bench", Mesh::Box(), kBench, {0, top.y / 2, 0}, {1.3f, top.y, 1.1f});
        Shape(*base, "Top", Mesh::Box(), Color(0.66f, 0.46f, 0.27f), {0, top.y, 0}, {1.34f, 0.06f, 1.14f});
    } else {
        Shape(*base, "Pedestal", cylinder, kPedestal, {0, top.y / 2, 0}, {1.4f, top.y / 2, 1.4f});
        Shape(*base, "Pad", cylinder, Color(0.3f, 0.75f, 0.95f), {0, top.y, 0}, {1.2f, 0.02f, 1.2f});
    }
    auto* effects = base->AddComponent<WorkerPlatformsParticleController>();
    effects->psLevelUp.emplace_back(
        Sparkles(*base, "LevelUp", {0, top.y, 0}, {Color(1.f, 0.9f, 0.3f), Color(0.4f, 0.9f, 1.f)}, 24));
    if (ParticleBurst* ps = effects->psLevelUp.back().Get()) {
        ps->loop = true;
        ps->loopInterval = 0.4f;
    }
    SceneObject* place =
        gridRoot.world().CreateObject("Place" + std::to_string(index), &gridRoot.transform());
    place->transform().SetPositionAndRotation(top, FacingSpawner(top));
    if (plan.price > 0 || plan.isAdd) {
        BuildLockOverlay(*place, plan, *effects);
    } else {
        place->SetActive(false);
    }
    record.platformTr = place;
    record.isMergePlatform = plan.isMergePlatform;
    record.multiplierCount = plan.multiplierCount;
}

// ---- the HUD ---------------------------------------------------------------------------------

// The gold tally melts into the money counter as it arrives instead of sitting on its digits.
class FadeIntoCounter : public Behaviour {
public:
    Ref<UiText> text;
    Ref<RectTransform> counter;
    float fadeFrom = 1.2f;  // of the counter's height, measured between centres

protected:
    void OnLateFrame() override {
        UiText* t = text.Get();
        RectTransform* c = counter.Get();
        if (!t || !c) return;
        const Vector2 a = t->rectTransform().ScreenCenter(), b = c->ScreenCenter();
        const float reach = std::max(1.f, c->ScreenRect().height * fadeFrom);
        t->color.a = std::clamp((Vector2::Distance(a, b) - reach * 0.3f) / reach, 0.f, 1.f);
    }
};

void BuildHud(UI::GamePanel& panel, PoolManager& pools) {
    SceneObject& panelObject = panel.sceneObject();
    RectTransform::Ensure(panelObject).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Transform& t = panelObject.transform();
    const Vector2 top{0.5f, 1};

    SceneObject* counter = Node(t, "MoneyCounter", Anchored(top, {0, -100}, {420, 120}));
    auto* frame = counter->AddComponent<UiImage>();
    frame->color = Color(0.05f, 0.07f, 0.14f, 0.75f);
    frame->shape = ImageShape::RoundedRectangle;
    frame->cornerRadius = 60;
    frame->raycastTarget = false;
    auto* coin =
        Node(counter->transform(), "Coin", Anchored({0, 0.5f}, {70, 0}, {90, 90}))->AddComponent<UiImage>();
    coin->shape = ImageShape::Icon;
    coin->icon = "coin";
    coin->color = Color(1.f, 0.78f, 0.2f);
    coin->raycastTarget = false;
    panel.moneyText = Text(counter->transform(), "MoneyText", Anchored({0.5f, 0.5f}, {40, 0}, {300, 110}),
                           "$0", 68, Color::White(), true);
    panel.moneyCounterTr = counter;
    FitInto(*panel.moneyText.Get(), 270);  // right of the coin, inside the frame

    UiText* tally = Text(t, "MoneyTally", Anchored({0.5f, 0.5f}, {0, 420}, {600, 120}), "", 80,
                         Color(1.f, 0.85f, 0.25f), true);
    panel.textMoneyMoveable = tally;
    panel.textMoveableTr = tally->sceneObject().GetComponent<RectTransform>();
    auto* fade = tally->sceneObject().AddComponent<FadeIntoCounter>();
    fade->text = tally;
    fade->counter = counter->GetComponent<RectTransform>();

    // Where every instruction sits: below the door, above the balloon.
    SceneObject* hint = Node(t, "TapToSpeedText", Anchored({0.5f, 1}, {0, -930}, {960, 120}));
    auto* pill = hint->AddComponent<UiImage>();
    pill->color = Color(0.05f, 0.07f, 0.14f, 0.85f);
    pill->shape = ImageShape::RoundedRectangle;
    pill->cornerRadius = 50;
    pill->raycastTarget = false;
    Text(hint->transform(), "Label", Anchored({0.5f, 0.5f}, {0, 0}, {920, 110}), "TAP TO SPEED UP!", 52,
         Color::White(), true);
    hint->SetActive(false);
    panel.tapToSpeedTextObj = hint;

    // Made after the instruction pill so that it draws over it, and below it, over the playfield.
    SceneObject* notice = Node(t, "AdNotReadyText", Anchored({0.5f, 0.5f}, {0, -380}, {820, 150}));
    auto* card = notice->AddComponent<UiImage>();
    card->color = Color(0.08f, 0.09f, 0.15f, 0.92f);
    card->shape = ImageShape::RoundedRectangle;
    card->cornerRadius = 40;
    card->raycastTarget = false;
    Text(notice->transform(), "Label", Anchored({0.5f, 0.5f}, {0, 0}, {800, 140}),
         "No video available right now", 50, Color::White(), true);
    notice->SetActive(false);
    panel.adIsNotReadyTextTr = notice;

    AddTapRipple(t);

    // The coin images fly above everything else on the game's canvas.
    SceneObject* images = Node(t, "MoneyImages", Anchored({0.5f, 0.5f}, {0, 0}, {0, 0}));
    pools.UItr = images;
}

// ---- input -----------------------------------------------------------------------------------

void WireDragLayer(World& world) {
    auto* drag = world.CreateObject("WorkerDragLayer")->AddComponent<DragLayer>();
    World* w = &world;
    drag->pick = [w](const Ray& ray) { return WorkerPicker::Pick(*w, ray); };
    drag->screenToRay = [](Vector2 p) {
        Camera* cam = Camera::main();
        return cam ? cam->ScreenPointToRay(p) : Ray{};
    };
    drag->pointerOverUi = [] {
        EventSystem* events = EventSystem::current();
        return events && events->IsPointerOverGameObject();
    };
    // The finger holds the worker by its body: the plane runs through the body's middle and the
    // feet glide at the platforms' height, so that the body stays under the finger.
    drag->groundHeight = kWorkerHeight + WorkerPicker::kWorkerPickHeight;
    drag->liftHeight = -WorkerPicker::kWorkerPickHeight;
    drag->dropToGround = false;  // its feet are on the platforms' height already
    drag->smoothTime = 0.03f;
    auto worker = [](SceneObject* o) { return o ? o->GetComponent<WorkerMovementController>() : nullptr; };
    drag->OnPickUp.Subscribe(drag, 0, [worker](SceneObject* o) {
        if (auto* m = worker(o)) m->SelectTheWorker();
    });
    drag->OnHold.Subscribe(drag, 1, [worker](SceneObject* o) {
        if (auto* m = worker(o)) m->SelectUpdate();
    });
    drag->OnDrop.Subscribe(drag, 2, [worker](SceneObject* o) {
        if (auto* m = worker(o)) m->ConfigureToTheGround();
    });
    AddDropHighlight(world, *drag);
}

void BuildStage(World& world) {
    if (!Camera::main()) {
        SceneObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        const Vector3 eye{0, 8.6f, -16.5f};
        cam->transform().SetPositionAndRotation(eye, Quaternion::LookRotation(Vector3{0, 5.f, 0} - eye));
        auto* camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 58;
        camera->backgroundColor = Color(0.55f, 0.78f, 0.96f);
        SceneObject* sun = world.CreateObject("Sun");
        sun->transform().SetRotation(Quaternion::Euler(50, 30, 0));
        sun->AddComponent<DirectionalLight>();
    }
    SceneObject* ground = world.CreateObject("Ground");
    Shape(*ground, "Grass", Mesh::Plane(), kGround, {0, 0, 0}, {4, 1, 4});
    Shape(*ground, "Path", Mesh::Box(), Color(0.78f, 0.7f, 0.55f), {0, 0.01f, -2.5f}, {2.f, 0.02f, 5.f});
}

}  // namespace

// ---- what the scene editor holds -------------------------------------------------------------

const std::vector<PlatformPlan>& PlatformGrid() {
    // The first pumping platform pays most, so that a first worker cuts its first balloon in
    // under half a minute; the locked ones are the prizes.
    static const std::vector<PlatformPlan> grid = {
        {{-2.2f, kWorkerHeight, -5.f}, true, 20, false, 0, false},
        {{0.f, kWorkerHeight, -5.f}, true, 20, false, 0, false},
        {{2.2f, kWorkerHeight, -5.f}, true, 20, false, 0, false},
        {{-1.9f, kWorkerHeight, -2.3f}, false, 150, false, 0, false},
        {{1.9f, kWorkerHeight, -2.3f}, false, 150, false, 0, false},
        {{-2.9f, kWorkerHeight, 0.2f}, false, 170, true, 150, false},
        {{2.9f, kWorkerHeight, 0.2f}, false, 170, true, 0, true},
        {{-2.2f, kWorkerHeight, 2.6f}, false, 200, true, 10000, false},
        {{2.2f, kWorkerHeight, 2.6f}, false, 200, true, 25000, false},
    };
    return grid;
}

SaveClassWorker DefaultLayout() {
    SaveClassWorker layout;
    for (const PlatformPlan& p : PlatformGrid()) {
        SaveWorker e;
        e.isLocked = p.startsLocked;
        e.v3Worker = p.position;
        layout.saveWorkers.push_back(e);
    }
    return layout;
}

Template InflatingBaloonTemplate() {
    return Template{
        "Baloon", [](SceneObject& root) {
            auto* c = root.AddComponent<BaloonController>();
            SceneObject* body = Child(root, "Body");
            c->baloonTr = body;
            c->baloonTrMeshs = BuildLooks(*body);
            Shape(*body, "Knot", Mesh::Cone(12), Color(0.8f, 0.8f, 0.8f), {0, -kLookSize * 0.58f, 0},
                  {0.05f, 0.05f, 0.05f}, Quaternion::Euler(180, 0, 0));
            // The string ties the balloon to the hoses' meeting point on the ground.
            Shape(root, "String", Mesh::Cylinder(8), Color(0.95f, 0.95f, 0.95f),
                  {0, -(kSpawnPoint.y - 0.2f) / 2, 0}, {0.025f, (kSpawnPoint.y - 0.2f) / 2, 0.025f});
            c->choosenText = ValueText(root, {0, 0.05f, -1.25f}, 0.62f);
            c->choosenBaloonRig = FlyingBaloonTemplate();
        }};
}

// A chain of parts: the balloon itself on top, then the knots of its string, each jointed to the
// next; only the balloon is lifted and the string trails under it.
Template FlyingBaloonTemplate() {
    return Template{
        "FlyingBaloon", [](SceneObject& root) {
            root.SetLayer(kBaloonLayer);
            SceneObject* head = Child(root, "Head");
            head->SetLayer(kBaloonLayer);
            auto* baloon = head->AddComponent<Baloon>();
            baloon->mainObject = &root;
            baloon->removeAboveHeight = 60;
            // It pops on the door instead of lingering under it, and with no door up it waits at
            // the door's line rather than drifting over the interface.
            baloon->burstOnHit = true;
            baloon->ceilingHeight = DoorPlacement{}.bottomCenter.y + 0.6f;
            baloon->baloonTrMeshs = BuildLooks(*head);
            for (auto& look : baloon->baloonTrMeshs) baloon->popHides.emplace_back(&look->sceneObject());
            // Over its top: just cut, it still sits where the next balloon grows, whose value shows
            // under that one's middle; the two never share a line.
            baloon->popHides.emplace_back(
                &ValueText(*head, {0, kLookSize * 0.7f, -kLookSize * 0.8f}, 0.1f)->sceneObject());
            // At the top of the balloon, a little towards the camera: the burst opens where it
            // meets the door's lower edge, in front of the slab and above the instruction line.
            SceneObject* popAt = Child(*head, "Pop", {0, kLookSize * 0.45f, -kLookSize * 0.35f});
            auto* pop = popAt->AddComponent<ParticleBurst>();
            pop->emitCount = 56;
            pop->spreadAngle = 180;
            pop->startSpeedMin = 6.f;
            pop->startSpeedMax = 11.f;
            pop->drag = 2.5f;
            pop->lifetimeMin = 0.35f;
            pop->lifetimeMax = 0.7f;
            pop->gravity = {0, -6.f, 0};
            pop->startSizeMin = 0.14f;
            pop->startSizeMax = 0.26f;
            // Four, as the shown look recolours them at the pop.
            pop->colors = {Color(1.f, 0.35f, 0.4f), Color(1.f, 0.6f, 0.6f), Color(1.f, 0.9f, 0.4f),
                           Color::White()};
            baloon->popBurst = pop;
            AddPopFlash(*popAt, *baloon, *pop);
            auto part = [&](SceneObject& o, float radius, float mass, float drag) {
                auto* col = o.AddComponent<SphereCollider>();
                col->SetRadius(radius);
                auto* rb = o.AddComponent<Rigidbody>();
                rb->SetMass(mass);
                rb->SetUseGravity(false);
                rb->SetDrag(drag);
                rb->SetAngularDrag(2.f);
                baloon->goParts.emplace_back(col);
                return rb;
            };
            baloon->rbBaloons.emplace_back(part(*head, kLookSize * 0.5f, 1.f, 1.2f));
            for (int i = 0; i < 4; ++i) {
                SceneObject* knot = Child(root, "Knot" + std::to_string(i),
                                          {0, -kLookSize * (0.62f + 0.22f * static_cast<float>(i)), 0});
                knot->SetLayer(kBaloonLayer);
                baloon->popHides.emplace_back(&Shape(*knot, "Bead", Mesh::Sphere(8, 6),
                                                     Color(0.95f, 0.95f, 0.95f), {}, {0.018f, 0.018f, 0.018f})
                                                   ->sceneObject());
                baloon->popHides.emplace_back(&Shape(*knot, "Thread", Mesh::Cylinder(6),
                                                     Color(0.95f, 0.95f, 0.95f), {0, kLookSize * 0.11f, 0},
                                                     {0.006f, kLookSize * 0.11f, 0.006f})
                                                   ->sceneObject());
                part(*knot, 0.012f, 0.05f, 2.f);
            }
        }};
}

Template WorkerTemplate() {
    return Template{"Worker", [](SceneObject& root) {
                        auto* merge = root.AddComponent<WorkerMergeController>();
                        auto* move = root.AddComponent<WorkerMovementController>();
                        move->workerMergeController = merge;
                        for (int level = 0; level < static_cast<int>(std::size(kWorkerLevels)); ++level)
                            BuildWorkerLevel(root, level, *merge);
                        move->psConfigure = Sparkles(root, "Settle", {0, 0.1f, 0},
                                                     {Color(1.f, 1.f, 1.f), Color(0.6f, 0.9f, 1.f)}, 16);
                        // The level over the head, clear of the tallest hat.
                        auto* number = Child(root, "LevelNumber", {0, 1.95f, 0})->AddComponent<TextMesh3D>();
                        number->fontSize = 0.5f;
                        number->bold = true;
                        number->billboard = true;
                        number->color = Color::White();
                        auto* label = root.AddComponent<WorkerLevelLabel>();
                        label->merge = merge;
                        label->text = number;
                    }};
}

Template TextMoneyTemplate() {
    return Template{"TextMoney", [](SceneObject& root) {
                        // Above and beside the balloon, so that it does not sit on the values of the cut
                        // balloon and the new one.
                        auto* text = Child(root, "Amount", {0.8f, 1.1f, 0})->AddComponent<TextMesh3D>();
                        text->fontSize = 0.7f;
                        text->bold = true;
                        text->billboard = true;
                        text->color = Color(0.35f, 1.f, 0.4f);
                        root.AddComponent<UI::MoneyTextController>()->amountText = text;
                    }};
}

Template MoneyImageTemplate() {
    return Template{"MoneyImage", [](SceneObject& root) {
                        RectTransform& r = RectTransform::Ensure(root);
                        r.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
                        auto* image = root.AddComponent<UiImage>();
                        image->shape = ImageShape::Icon;
                        image->icon = "coin";
                        image->color = Color(1.f, 0.78f, 0.2f);
                        image->raycastTarget = false;
                        root.AddComponent<UI::PoolingUIMoneyObject>()->rectTr = &r;
                    }};
}

std::vector<PoolingItems> BalloonWorldPools() {
    return {{"TextMoney", kTextMoneyPoolCount, TextMoneyTemplate()}};
}

std::vector<PoolingItems> BalloonUiPools() {
    return {{"MoneyImage", kMoneyImagePoolCount, MoneyImageTemplate()}};
}

void AddBalloonContent(World& world) {
    // Looked up in the scene: while it is being built the managers have not registered yet.
    auto* menu = world.FindObjectOfType<VorletGame::Managers::MenuManager>(true);
    UI::GamePanel* panel = menu ? menu->GamePanel() : nullptr;
    PoolManager* pools = world.FindObjectOfType<PoolManager>(true);
    if (!panel || !pools) {
        Log::Error("AddBalloonContent: the scene needs a MenuManager with its game panel and a PoolManager");
        return;
    }
    BuildStage(world);

    if (SceneObject* hud = panel->sceneObject().parent(); hud && !hud->GetComponent<Canvas>())
        hud->AddComponent<Canvas>();
    BuildHud(*panel, *pools);
    for (PoolingItems& p : BalloonWorldPools()) pools->listOfPoolingItems.push_back(std::move(p));
    for (PoolingItems& p : BalloonUiPools()) pools->listOfUIPoolingItems.push_back(std::move(p));

    SceneObject* production = world.CreateObject("BalloonProduction");
    // The default layout is written before the spawner reads it: its first frame comes first.
    Child(*production, "JSONParce")->AddComponent<JSONParce>()->saveClassWorker = DefaultLayout();

    SceneObject* gridRoot = Child(*production, "Platforms");
    auto* grid = gridRoot->AddComponent<PlatformManager>();
    const auto& plans = PlatformGrid();
    grid->gridTransforms.resize(plans.size());
    for (size_t i = 0; i < plans.size(); ++i) BuildPlatform(*gridRoot, i, plans[i], grid->gridTransforms[i]);

    Child(*production, "Workers")->AddComponent<WorkerManager>()->workerTemplate = WorkerTemplate();

    SceneObject* spawnerObject = Child(*production, "SpawnManager", kSpawnPoint);
    SceneObject* spawnPoint = Child(*spawnerObject, "SpawnPoint");
    auto* multiplier =
        Child(*production, "MultiplierText", {-2.3f, 4.22f, -0.5f})->AddComponent<TextMesh3D>();
    multiplier->fontSize = 0.75f;
    multiplier->bold = true;
    multiplier->billboard = true;
    multiplier->color = Color(1.f, 0.95f, 0.4f);
    // Says what the number is: the speed upgrade's pumping multiplier.
    auto* caption = Child(*production, "MultiplierCaption", {-2.3f, 3.8f, -0.5f})->AddComponent<TextMesh3D>();
    caption->fontSize = 0.3f;
    caption->bold = true;
    caption->billboard = true;
    caption->color = Color(1.f, 0.95f, 0.4f);
    caption->text = "PUMP SPEED";
    // Across the balloon from it: what tapping adds right now.
    auto* boost = Child(*production, "TapBoostText", {2.6f, 4.22f, -0.5f})->AddComponent<TextMesh3D>();
    boost->fontSize = 0.75f;
    boost->bold = true;
    boost->billboard = true;
    boost->color = Color(0.55f, 0.9f, 1.f);
    boost->text = "+0%";
    boost->sceneObject().AddComponent<TapMeter>()->text = boost;
    auto* boostCaption =
        Child(*production, "TapBoostCaption", {2.6f, 3.8f, -0.5f})->AddComponent<TextMesh3D>();
    boostCaption->fontSize = 0.3f;
    boostCaption->bold = true;
    boostCaption->billboard = true;
    boostCaption->color = Color(0.55f, 0.9f, 1.f);
    boostCaption->text = "TAP BOOST";
    auto* spawner = spawnerObject->AddComponent<SpawnManager>();
    spawner->baloonTemplate = InflatingBaloonTemplate();
    spawner->spawnPoint = spawnPoint;
    spawner->multiplierText = multiplier;
    // Taps are worth feeling: each adds 2 to a rate of about 150 (one worker), up to 40 for a
    // steady run of taps (about a quarter faster), instead of 0.2 up to 5 (three per cent).
    spawner->clickPlusIndex = 2.f;
    spawner->clickBorderIndex = 40;

    WireDragLayer(world);
}

}  // namespace scenes
