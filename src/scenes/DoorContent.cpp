// Builds the heavy door (a steel slab of twelve jointed pieces hung from two chains, its health
// text, its lock and the walled pile behind it), the gold coin with its looks, and the confetti.
#include "scenes/DoorContent.h"

#include "scenes/SceneKit.h"

#include <cmath>
#include <string>

#include "game/door/DoorManager.h"
#include "game/door/GoldController.h"
#include "game/door/LockController.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TextMesh3D.h"

namespace scenes {

using namespace platform;
using Game::Scripts::DoorManager;
using Game::Scripts::GoldController;
using Game::Scripts::LockController;

namespace {

constexpr int kDoorLayer = DoorManager::kDoorLayer;
constexpr int kBalloonLayer = 11;

// The slab: 3 columns by 4 rows of pieces, row 0 at the bottom.
constexpr int kColumns = 3, kRows = 4;
constexpr float kPieceWidth = 1.4f, kPieceHeight = 1.f, kSlabDepth = 0.5f, kGap = 0.03f;
constexpr float kSkin = 0.06f;  // the trigger around each piece reaches this far past its faces
constexpr float kPieceMass = 4.f;
// Stiff enough to hold a column still against gravity and pressing balloons; 5 at the break
// lets the pieces swing off their hinges.
constexpr JointDrive kHoldingDrive{3000.f, 80.f, ConfigurableJoint::kInfinity};

// The pile: a walled box behind the slab, its floor this far above the slab's lower edge. Low and
// deep, so that even the fullest pile stays behind the slab as the camera sees it.
constexpr float kPileFloorRise = 1.2f;
constexpr float kPileWidth = 3.9f, kPileFront = 0.3f, kPileBack = 3.3f, kPileWallHeight = 3.f;
constexpr float kPourHeight = 2.f;  // over the pile's floor, still under the slab's top edge

// The vault behind the slab: a lit room as wide and high as the slab, running this deep, with the
// next door at its end. Nothing of it shows outside the slab's outline from the camera.
constexpr float kVaultDepth = 8.f;

constexpr float kCoinRadius = 0.15f;

const Color kSteel{0.33f, 0.36f, 0.42f};
const Color kSteelPlate{0.43f, 0.46f, 0.52f};
const Color kRivet{0.62f, 0.64f, 0.68f};
const Color kChain{0.55f, 0.56f, 0.6f};
const Color kBrass{0.93f, 0.7f, 0.2f};
const Color kVaultFloor{0.42f, 0.34f, 0.27f};
const Color kVaultWall{0.3f, 0.27f, 0.3f};
const Color kLampGlow{1.f, 0.78f, 0.42f};

Material GoldMaterial(Color c) {
    Material m = Material::Lit(c);
    m.specular = 0.8f;
    m.emission = {c.r * 0.18f, c.g * 0.14f, 0.f};
    return m;
}

void BuildPiece(SceneObject& piece, int column, int row) {
    const float w = kPieceWidth - kGap, h = kPieceHeight - kGap;
    piece.SetLayer(kDoorLayer);
    auto* rb = piece.AddComponent<Rigidbody>();
    rb->SetMass(kPieceMass);
    rb->SetKinematic(true);
    rb->SetDrag(0.05f);
    rb->SetAngularDrag(0.5f);
    piece.AddComponent<FallingPiece>()->body = rb;
    piece.AddComponent<BoxCollider>()->SetSize({w, h, kSlabDepth});
    // Balloons report hits on trigger contact; the skin is touched before the solid face stops them.
    auto* skin = piece.AddComponent<BoxCollider>();
    skin->SetSize({w + 2 * kSkin, h + 2 * kSkin, kSlabDepth + 2 * kSkin});
    skin->SetTrigger(true);

    const float shade = (column + row) % 2 == 0 ? 1.f : 0.93f;
    const Color body{kSteel.r * shade, kSteel.g * shade, kSteel.b * shade};
    Shape(piece, "Panel", Mesh::Box(), Lit(body), {}, {w, h, kSlabDepth});
    // Behind the seams: the lit vault does not shine through the gaps while the slab stands.
    Shape(piece, "Backing", Mesh::Box(), Lit({0.1f, 0.1f, 0.12f}, 0.f), {0, 0, kSlabDepth / 2 - 0.01f},
          {kPieceWidth, kPieceHeight, 0.02f});
    Shape(piece, "Plate", Mesh::Box(), Lit(kSteelPlate, 0.5f), {0, 0, -kSlabDepth / 2 - 0.02f},
          {w * 0.78f, h * 0.72f, 0.05f});
    const Mesh rivet = Mesh::Sphere(12, 8);
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.f : 1.f) * (w / 2 - 0.09f);
        const float y = (i < 2 ? -1.f : 1.f) * (h / 2 - 0.09f);
        Shape(piece, "Rivet" + std::to_string(i), rivet, Lit(kRivet, 0.7f), {x, y, -kSlabDepth / 2 - 0.01f},
              {0.09f, 0.09f, 0.09f});
    }
}

// A joint holding `piece` under `above` (or under the world without one), hinged at `anchor`.
ConfigurableJoint* Hold(SceneObject& piece, Rigidbody* above, Vector3 anchor) {
    auto* joint = piece.AddComponent<ConfigurableJoint>();
    if (above) joint->SetConnectedBody(above);
    joint->SetAnchor(anchor);
    joint->SetLinearMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularMotion(ConfigurableJointMotion::Free);
    joint->SetAngularXDrive(kHoldingDrive);
    joint->SetAngularYZDrive(kHoldingDrive);
    return joint;
}

// Links from the slab's top edge upward; rings alternate face-on and edge-on and overlap.
PooledVector<Ref<SceneObject>> BuildChain(SceneObject& topPiece, const std::string& side, float x,
                                          int links) {
    PooledVector<Ref<SceneObject>> out;
    const Mesh ring = Mesh::Torus(0.12f, 0.035f, 20, 10);
    const float pitch = 0.26f, start = kPieceHeight / 2 + 0.12f;
    Shape(topPiece, "Eye" + side, Mesh::Box(), Lit(kRivet), {x, kPieceHeight / 2 + 0.02f, 0},
          {0.2f, 0.1f, 0.2f});
    for (int i = 0; i < links; ++i) {
        SceneObject* link = Child(topPiece, "Link" + side + std::to_string(i), {x, start + pitch * i, 0});
        // The torus lies in XZ: stand it up, turn every second one edge-on, stretch it along the chain.
        const Quaternion stand =
            Quaternion::Euler(0, i % 2 == 0 ? 0.f : 90.f, 0) * Quaternion::Euler(90, 0, 0);
        Shape(*link, "Ring", ring, Lit(kChain, 0.6f), {}, {1, 1, 1.45f}, stand);
        out.emplace_back(link);
    }
    return out;
}

SceneObject* BuildLock(SceneObject& piece) {
    SceneObject* lock = Child(piece, "Lock", {0, 0, -kSlabDepth / 2 - 0.1f});
    auto* controller = lock->AddComponent<LockController>();

    SceneObject* intact = Child(*lock, "LockIntact", {});
    Shape(*intact, "Body", Mesh::Box(), Lit(kBrass, 0.8f), {0, -0.05f, 0}, {0.5f, 0.42f, 0.14f});
    Shape(*intact, "Shackle", Mesh::Torus(0.15f, 0.04f, 20, 10), Lit(kRivet, 0.7f), {0, 0.17f, 0.02f},
          Vector3::One(), Quaternion::Euler(90, 0, 0));
    Shape(*intact, "Keyhole", Mesh::Cylinder(12), Material::Unlit({0.08f, 0.06f, 0.04f}),
          {0, -0.06f, -0.075f}, {0.08f, 0.01f, 0.08f}, Quaternion::Euler(90, 0, 0));
    controller->lockHimself = intact;

    // Four shards of the body and the snapped shackle, spread as if burst open.
    struct Shard {
        Vector3 position, scale, euler;
    };
    const Shard shards[] = {
        {{-0.16f, 0.06f, 0}, {0.22f, 0.2f, 0.14f}, {0, 0, 18}},
        {{0.17f, 0.05f, 0}, {0.2f, 0.22f, 0.14f}, {0, 0, -22}},
        {{-0.14f, -0.2f, 0}, {0.24f, 0.18f, 0.14f}, {0, 0, -12}},
        {{0.15f, -0.19f, 0}, {0.22f, 0.2f, 0.14f}, {0, 0, 27}},
        {{0.02f, 0.3f, 0}, {0.3f, 0.06f, 0.06f}, {0, 0, 35}},
    };
    for (size_t i = 0; i < std::size(shards); ++i) {
        const Shard& s = shards[i];
        const bool shackle = i + 1 == std::size(shards);
        SceneObject* shard =
            &Shape(*lock, "LockShard" + std::to_string(i), Mesh::Box(), Lit(shackle ? kRivet : kBrass, 0.8f),
                   s.position, s.scale, Quaternion::Euler(s.euler))
                 ->sceneObject();
        shard->SetActive(false);
        controller->brokenPieces.emplace_back(shard);
    }
    return lock;
}

// Static walls on the pile's layer: coins in the pile touch nothing else, and nothing else them.
void BuildPile(SceneObject& root, Vector3 b, DoorManager& door) {
    const float floorY = b.y + kPileFloorRise;
    const float depth = kPileBack - kPileFront, midZ = (kPileFront + kPileBack) / 2;
    const float wallY = floorY + kPileWallHeight / 2;
    struct Wall {
        const char* name;
        Vector3 position, size;
        float tilt;  // degrees about Z: the floor slopes so that coins roll off one another
    };
    const Wall walls[] = {
        {"PileFloor", {b.x, floorY, midZ}, {kPileWidth, 0.2f, depth}, 6.f},
        {"PileFront", {b.x, wallY, kPileFront}, {kPileWidth, kPileWallHeight, 0.1f}, 0.f},
        {"PileBack", {b.x, wallY, kPileBack}, {kPileWidth, kPileWallHeight, 0.1f}, 0.f},
        {"PileLeft", {b.x - kPileWidth / 2, wallY, midZ}, {0.1f, kPileWallHeight, depth}, 0.f},
        {"PileRight", {b.x + kPileWidth / 2, wallY, midZ}, {0.1f, kPileWallHeight, depth}, 0.f},
    };
    for (const Wall& w : walls) {
        SceneObject* o = Child(root, w.name, w.position, Quaternion::Euler(0, 0, w.tilt));
        o->SetLayer(GoldController::kPileLayer);
        o->AddComponent<BoxCollider>()->SetSize(w.size);
    }
    // Under the slab's top edge as the camera sees it: the pour never shows above the door.
    SceneObject* spawn = Child(root, "GoldSpawn", {b.x, floorY + kPourHeight, midZ});
    auto* spout = spawn->AddComponent<PourSpout>();
    spout->centre = spawn->transform().localPosition();
    spout->reachX = kPileWidth / 2 - 0.4f;
    spout->reachZ = depth / 2 - 0.35f;
    door.trGoldSpawn = spawn;
}

// The vault's walls, warmed by its lamps whichever way they face the sun.
Material LampLit(Color c) {
    Material m = Lit(c, 0.1f);
    m.emission = {0.1f, 0.07f, 0.03f};
    return m;
}

// A warm light in the vault: an unlit bulb and a soft halo around it.
void Lamp(SceneObject& vault, const std::string& name, Vector3 at) {
    Shape(vault, name, Mesh::Sphere(16, 10), Material::Unlit({1.f, 0.93f, 0.7f}), at, {0.22f, 0.22f, 0.22f});
    Material halo = Material::Unlit({kLampGlow.r, kLampGlow.g, kLampGlow.b, 0.28f});
    Shape(vault, name + "Halo", Mesh::Sphere(16, 10), halo, at, {0.75f, 0.75f, 0.75f});
}

// The room the broken door opens onto: a floor, walls and a ceiling running back from the slab,
// lamps along the walls, and the next, closed door at the far end with light around its edges.
// Until the break the slab hides all of it; it goes with the door's last piece.
void BuildVault(SceneObject& root, Vector3 b) {
    // A little inside the slab's outline, so that no edge of the room peeks past it.
    const float w = kColumns * kPieceWidth - 0.3f, h = kRows * kPieceHeight - 0.15f;
    const float front = kSlabDepth / 2 + 0.02f, back = front + kVaultDepth, midZ = (front + back) / 2;
    SceneObject* vault = Child(root, "VaultBack", {b.x, b.y, b.z});
    // The floor in bands, darker the deeper they lie: the eye reads it as going back.
    constexpr int kBands = 4;
    const float band = kVaultDepth / kBands;
    for (int i = 0; i < kBands; ++i) {
        const float shade = 1.f - 0.16f * static_cast<float>(i);
        const Color c{kVaultFloor.r * shade, kVaultFloor.g * shade, kVaultFloor.b * shade};
        Shape(*vault, "Floor" + std::to_string(i), Mesh::Box(), Lit(c, 0.15f),
              {0, -0.03f, front + band * (static_cast<float>(i) + 0.5f)}, {w, 0.06f, band - 0.04f});
    }
    Shape(*vault, "Ceiling", Mesh::Box(), Lit({0.16f, 0.14f, 0.16f}, 0.05f), {0, h + 0.05f, midZ},
          {w, 0.1f, kVaultDepth});
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * (w / 2 + 0.05f);
        Shape(*vault, side < 0 ? "WallLeft" : "WallRight", Mesh::Box(), LampLit(kVaultWall), {x, h / 2, midZ},
              {0.1f, h, kVaultDepth});
        for (int i = 0; i < 2; ++i)
            Lamp(*vault, (side < 0 ? "LampLeft" : "LampRight") + std::to_string(i),
                 {x - static_cast<float>(side) * 0.2f, h * 0.72f, front + kVaultDepth * (0.3f + 0.4f * i)});
    }
    // The far wall and the next door on it, its edges bright with the light of the room beyond.
    Shape(*vault, "FarWall", Mesh::Box(), LampLit(kVaultWall), {0, h / 2, back + 0.05f}, {w, h, 0.1f});
    const float doorW = w * 0.62f, doorH = h * 0.8f;
    Material glow = Material::Unlit(kLampGlow);
    Shape(*vault, "NextDoorLight", Mesh::Box(), glow, {0, doorH / 2, back - 0.02f},
          {doorW + 0.24f, doorH + 0.12f, 0.04f});
    Shape(*vault, "NextDoor", Mesh::Box(), Lit(kSteel, 0.4f), {0, doorH / 2, back - 0.08f},
          {doorW, doorH, 0.08f});
    for (int row = 0; row < 3; ++row)
        Shape(*vault, "NextDoorPlate" + std::to_string(row), Mesh::Box(), Lit(kSteelPlate, 0.5f),
              {0, doorH * (0.2f + 0.3f * static_cast<float>(row)), back - 0.13f},
              {doorW * 0.8f, doorH * 0.22f, 0.03f});
    Shape(*vault, "NextDoorLock", Mesh::Box(), Lit(kBrass, 0.8f), {0, doorH * 0.42f, back - 0.17f},
          {0.3f, 0.26f, 0.06f});
    // Light falling through the opening onto the floor.
    Material pool = Material::Unlit({kLampGlow.r, kLampGlow.g, kLampGlow.b, 0.18f});
    Shape(*vault, "LightPool", Mesh::Box(), pool, {0, 0.02f, back - kVaultDepth * 0.3f},
          {doorW * 1.3f, 0.01f, kVaultDepth * 0.5f});
}

void BuildDoor(SceneObject& root, const DoorPlacement& placement) {
    const Vector3 b = placement.bottomCenter;
    auto* door = root.AddComponent<DoorManager>();

    Rigidbody* bodies[kRows][kColumns] = {};
    SceneObject* pieces[kRows][kColumns] = {};
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kColumns; ++c) {
            const Vector3 at{b.x + (c - 1) * kPieceWidth, b.y + kPieceHeight * (r + 0.5f), b.z};
            SceneObject* piece = Child(root, "Piece" + std::to_string(r) + std::to_string(c), at);
            BuildPiece(*piece, c, r);
            pieces[r][c] = piece;
            bodies[r][c] = piece->GetComponent<Rigidbody>();
        }

    // The top row hangs from the chains (the world); each piece below hangs from the one above,
    // the side columns hinged at their outer corners so that they swing out once slack.
    for (int c = 0; c < kColumns; ++c) {
        ConfigurableJoint* top = Hold(*pieces[kRows - 1][c], nullptr, {0, kPieceHeight / 2, 0});
        door->breakingCj.emplace_back(top);
        const float hingeX = (c - 1) * kPieceWidth / 2;
        for (int r = 0; r < kRows - 1; ++r) {
            ConfigurableJoint* j = Hold(*pieces[r][c], bodies[r + 1][c], {hingeX, kPieceHeight / 2, 0});
            door->configurableJoints.emplace_back(j);
            if (c == 1) door->breakingCj.emplace_back(j);  // the middle column drops out with the lock
        }
    }
    for (int c = 0; c < kColumns; ++c) {
        door->breakingRb.emplace_back(bodies[0][c]);
        for (int r = 1; r < kRows - 1; ++r) door->firstImpactRbs.emplace_back(bodies[r][c]);
    }
    for (auto& row : bodies)
        for (Rigidbody* rb : row) door->allConfigurableRb.emplace_back(rb);

    SceneObject* textObject = Child(*pieces[2][1], "HealthText", {0, 0, -kSlabDepth / 2 - 0.06f});
    auto* text = textObject->AddComponent<TextMesh3D>();
    text->fontSize = 0.85f;
    text->bold = true;
    text->color = Color::White();
    door->textDoorHealth = text;

    door->lockObject = BuildLock(*pieces[1][1]);
    const float chainX = kPieceWidth / 2 - 0.35f;
    door->chainLeftTransforms = BuildChain(*pieces[kRows - 1][0], "L", -chainX, placement.chainLinks);
    door->chainRightTransforms =
        BuildChain(*pieces[kRows - 1][kColumns - 1], "R", chainX, placement.chainLinks);
    BuildPile(root, b, *door);
    BuildVault(root, b);
    if (SceneObject* vault = root.FindChild("VaultBack")) {
        auto* back = vault->AddComponent<VaultBack>();
        back->fallenBelow =
            placement.bottomCenter.y + (kRows - 1) * kPieceHeight;  // the top row's lower edge
        for (auto& rb : door->allConfigurableRb) back->pieces.emplace_back(&rb->sceneObject());
    }
}

}  // namespace

void FallingPiece::OnPhysicsTick() {
    Rigidbody* rb = body.Get();
    if (!rb || rb->isKinematic() || rb->velocity().y > -fallingSpeed) return;
    rb->AddForce({0, -extraPull, backPull}, ForceMode::Acceleration);
}

// Two sweeps of unrelated speeds: the coins land all over the floor, the same way every run.
void PourSpout::OnFrame() {
    t_ += world().time().deltaTime;
    transform().SetLocalPosition(
        centre + Vector3{reachX * std::sin(t_ * 2.3f), 0, reachZ * std::sin(t_ * 3.7f + 1.f)});
}

void FallingCoin::OnActivate() {
    Game::Scripts::CurrentLevelManager::Instance()->OnLevelFinishBeforeAction.Subscribe(
        this, &FallingCoin::OnDoorBroken);
}

void FallingCoin::OnDeactivate() {
    if (auto* hub = Game::Scripts::CurrentLevelManager::Existing())
        hub->OnLevelFinishBeforeAction.Unsubscribe(this, &FallingCoin::OnDoorBroken);
}

// A steady pull, added to the coin's own extra weight (set afresh when it is placed again).
void FallingCoin::OnDoorBroken() {
    if (Rigidbody* rb = body.Get())
        rb->SetConstantAcceleration(rb->constantAcceleration() + Vector3{0, 0, backPull});
}

void VaultBack::OnLateFrame() {
    for (auto& p : pieces)
        if (p && p->activeInHierarchy() && p->transform().position().y >= fallenBelow) return;
    if (!pieces.empty()) sceneObject().SetActive(false);
}

void FallingPiece::OnLateFrame() {
    if (transform().position().y < goneBelow) sceneObject().SetActive(false);
}

Template DoorTemplate(const DoorPlacement& placement) {
    return Template{"Door", [placement](SceneObject& root) { BuildDoor(root, placement); }};
}

Template GoldTemplate() {
    return Template{"Gold", [](SceneObject& root) {
                        root.SetLayer(GoldController::kPileLayer);
                        auto* rb = root.AddComponent<Rigidbody>();
                        rb->SetMass(0.25f);
                        rb->SetAngularDrag(0.3f);
                        auto* col = root.AddComponent<SphereCollider>();
                        col->SetRadius(kCoinRadius);
                        col->SetMaterial({0.45f, 0.15f});
                        auto* gold = root.AddComponent<GoldController>();
                        gold->rb = rb;
                        gold->col = col;
                        gold->gravityMultiplier = 1.f;  // twice the pull: heavy gold
                        root.AddComponent<FallingCoin>()->body = rb;
                        const float d = kCoinRadius * 2;
                        gold->visualObjects = {
                            &Shape(root, "Coin", Mesh::Cylinder(24), GoldMaterial(kGold), {}, {d, 0.035f, d},
                                   Quaternion::Euler(90, 0, 0))
                                 ->sceneObject(),
                            &Shape(root, "Bar", Mesh::Box(), GoldMaterial({1.f, 0.84f, 0.3f}), {},
                                   {d * 1.1f, d * 0.42f, d * 0.55f})
                                 ->sceneObject(),
                            &Shape(root, "Nugget", Mesh::Sphere(14, 10), GoldMaterial({0.95f, 0.68f, 0.12f}),
                                   {}, {d, d * 0.78f, d * 0.88f}, Quaternion::Euler(0, 0, 25))
                                 ->sceneObject(),
                        };
                    }};
}

Template ConfettiTemplate() {
    return Template{"Confetti", [](SceneObject& root) {
                        auto* burst = root.AddComponent<ParticleBurst>();
                        burst->emitCount = 90;
                        burst->spreadAngle = 55;
                        burst->startSpeedMin = 4;
                        burst->startSpeedMax = 8;
                        burst->lifetimeMin = 1.2f;
                        burst->lifetimeMax = 2.2f;
                        burst->shape = ParticleShape::Quad;
                        burst->colors = {{1.f, 0.3f, 0.35f},    {1.f, 0.82f, 0.2f},  {0.3f, 0.8f, 1.f},
                                         {0.45f, 0.95f, 0.45f}, {0.85f, 0.45f, 1.f}, Color::White()};
                    }};
}

std::vector<Game::Scripts::PoolingItems> DoorPools() {
    return {{"Gold", kGoldPoolCount, GoldTemplate()}, {"Confetti", kConfettiPoolCount, ConfettiTemplate()}};
}

void SetDoorLayerCollisions(PhysicsSettings& s) {
    constexpr int kFree = GoldController::kFreeLayer, kPile = GoldController::kPileLayer;
    for (int layer = 0; layer < PhysicsSettings::kLayerCount; ++layer) {
        s.IgnoreLayerCollision(kFree, layer, true);
        s.IgnoreLayerCollision(kPile, layer, layer != kPile);
    }
    s.IgnoreLayerCollision(kDoorLayer, kDoorLayer, true);  // neighbouring pieces would jitter
    s.IgnoreLayerCollision(kDoorLayer, kBalloonLayer, false);
    s.IgnoreLayerCollision(kBalloonLayer, kBalloonLayer, false);  // balloons stack under the door
}

void AddDoorContent(World& world, Game::Scripts::CurrentLevelManager& hub, Game::Scripts::PoolManager& pools,
                    const DoorPlacement& placement) {
    hub.doorObject = DoorTemplate(placement);
    for (auto& items : DoorPools()) pools.listOfPoolingItems.push_back(std::move(items));
    SetDoorLayerCollisions(world.System<PhysicsWorld>().settings());
}

}  // namespace scenes
