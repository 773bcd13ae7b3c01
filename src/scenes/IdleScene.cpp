/*
 * Builds the idle island from loaded definitions and holds the small behaviours that run on it.
 * BuildIdleScene checks the definitions, then makes the inventory, the stage, the producers, the
 * mill, the slots, the stand, the player and the HUD, and wires them together. During play
 * IdleMover carries the player into the trigger areas, while the stand, the totals and the away
 * panel read the shared IdleInventory. IdleBot only steers IdleMover, so an automatic run passes
 * through the same triggers as one played by hand.
 */
#include "scenes/IdleScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/idle/Buildings.h"
#include "framework/idle/IdleDefinitions.h"
#include "framework/idle/IdleDisplays.h"
#include "framework/idle/IdleInventory.h"
#include "framework/idle/IdlePlayer.h"
#include "framework/idle/PlaceSlot.h"
#include "framework/idle/ResourceItem.h"
#include "framework/idle/Storages.h"
#include "framework/utilities/UniqueId.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh3D.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
using namespace VorletGame::IdleSystem;

namespace {

const Vector3 kCameraOffset{0, 13.5f, -10.5f};
const Color kGrass{0.42f, 0.72f, 0.36f, 1};
const Color kSand{0.93f, 0.85f, 0.62f, 1};
const Color kWater{0.30f, 0.62f, 0.86f, 1};
const Color kPad{0.55f, 0.50f, 0.42f, 1};
// How far from the middle the carrier can walk. Whatever it has to reach must lie inside: the
// slots at (4.4, -3.2) and (-4.4, -3.2) are about 5.4 out.
constexpr float kIslandRadius = 7.6f;

// The direction from the camera's offset to the origin, which is also the camera's own rotation.
// FollowCamera changes only the position, so a label turned this way once keeps facing it.
Quaternion FacingCamera() { return Quaternion::LookRotation(Vector3{0, 0, 0} - kCameraOffset); }

// ---- play -------------------------------------------------------------------------------------

// Walks the carrier with the joystick (WASD, the arrows or the on-screen stick), or with the
// bot's stick; the island's shore stops it.
class IdleMover : public Behaviour {
public:
    Vector2 botInput;
    bool useBot = false;
    float speed = 4.5f;
    Ref<SceneObject> figure;

    void OnFrame() override {
        Vector2 in = botInput;
        // With useBot set the joystick isn't read at all. Without a joystick in the scene the
        // input is zero and the carrier stands still.
        if (!useBot) {
            Joystick* stick = Joystick::Find("IdleJoystick");
            in = stick ? stick->Direction() : Vector2{};
        }
        Vector3 d{in.x, 0, in.y};
        // Only vectors longer than 1 are shortened: a diagonal (1, 1) would otherwise walk 1.41
        // times as fast, while a half push of (0.5, 0) keeps its 2.25 units a second.
        if (d.Magnitude() > 1) d = d.Normalized();
        Vector3 p = transform().position() + d * (speed * Time::deltaTime());
        // The distance is taken without height. A step to (9, 0, 0) is put back to (7.6, 0, 0), so
        // walking at an angle into the shore slides along it instead of sticking.
        const Vector3 flat{p.x, 0, p.z};
        if (flat.Magnitude() > kIslandRadius) p = flat.Normalized() * kIslandRadius;
        transform().SetPosition(p);
        // Below 0.05 the figure keeps its last facing, since a zero vector has no direction to
        // look in. Only the figure turns; the player's own object, which holds the stack's start,
        // keeps its rotation.
        if (d.Magnitude() > 0.05f)
            if (auto* f = figure.Get()) f->transform().SetRotation(Quaternion::LookRotation(d));
    }
};

class FollowCamera : public Behaviour {
public:
    Ref<SceneObject> target;
    void OnLateFrame() override {
        if (auto* t = target.Get()) {
            // The camera follows 0.6 of the target's position, so with the player at the shore,
            // 7.6 out, it has shifted by only 4.56 and the island's middle stays nearer the view.
            const Vector3 goal = t->transform().position() * 0.6f + kCameraOffset;
            const Vector3 p = transform().position();
            // Covers 6 * dt of the remaining way, a tenth of it at 60 frames a second. The clamp
            // stops a long frame from overshooting: a dt of 0.5 would give a factor of 3.
            transform().SetPosition(p + (goal - p) * std::clamp(6.f * Time::deltaTime(), 0.f, 1.f));
        }
    }
};

// A stand that sells one upgrade for carried items: the price leaves the stack as well as the
// totals, so that what is carried and what is counted stay equal.
class UpgradeStand : public Behaviour {
public:
    Upgrade* upgrade = nullptr;
    Ref<TextMesh3D> label;
    Ref<SceneObject> look;

    bool owned() const {
        auto* inv = IdleInventory::Existing();
        return inv && upgrade && inv->Owns(upgrade);
    }
    void OnFrame() override {
        auto* inv = IdleInventory::Existing();
        if (!inv || !upgrade) return;
        // An owned upgrade stays on show even when its isUnlocked flag is false.
        const bool show = upgrade->isUnlocked || owned();
        if (auto* l = look.Get(); l && l->activeSelf() != show) l->SetActive(show);
        // 0 is hidden, 1 is for sale and 2 is owned. The label is written only when this changes,
        // and shownState_ starts at -1, so the first frame that has an inventory writes it.
        const int state = owned() ? 2 : show ? 1 : 0;
        if (state != shownState_) {
            shownState_ = state;
            if (auto* t = label.Get())
                t->SetText(state == 2 ? upgrade->title + "\nOWNED"
                                      : upgrade->title + "\n" +
                                            std::to_string(static_cast<int>(upgrade->cost.amount)) + " " +
                                            upgrade->cost.currency->title + "s");
        }
    }
    void OnTriggerEnter(Collider& other) override { TryBuy(other); }
    // Tried on stay as well as on enter, so a player already standing here can buy as soon as the
    // upgrade unlocks, without stepping out and in again.
    void OnTriggerStay(Collider& other) override { TryBuy(other); }

private:
    // Two accounts must agree before a sale: CanBuy asks the inventory, and CountOf asks the
    // backpack for enough items of the price's currency. If either says no, nothing changes.
    void TryBuy(Collider& other) {
        auto* player = other.sceneObject().GetComponentInParent<IdlePlayer>();
        auto* inv = IdleInventory::Existing();
        if (!player || !inv || !upgrade || !upgrade->isUnlocked || !inv->CanBuy(upgrade)) return;
        PlayerStorage* carried = player->storage.Get();
        // Items are whole, so the price is rounded up: a cost of 4.5 asks for 5 items.
        const int price = static_cast<int>(std::ceil(upgrade->cost.amount));
        if (!carried || carried->CountOf(upgrade->cost.currency) < price) return;
        inv->BuyUpgrade(upgrade);
        // Ownership is read back before any item leaves the stack, so a purchase that didn't go
        // through costs the player no items.
        if (!inv->Owns(upgrade)) return;
        for (int i = 0; i < price; ++i)
            if (ResourceItem* item = carried->StorageBuilding::TakeLastItem(upgrade->cost.currency)) {
                // Taken off the carrier first; as its child, the item would be dragged along with
                // the player during the jump.
                item->transform().SetParent(nullptr, true);
                Tweens::Jump(item->transform(), transform().position() + Vector3{0, 0.5f, 0}, 2.f, 1, 0.3f);
                // Slightly longer than the jump's 0.3 seconds, so the item reaches the stand
                // before it disappears.
                item->Delete(0.35f);
            }
    }
    int shownState_ = -1;
};

// The totals across the top, refreshed only when one changes.
class IdleHud : public Behaviour {
public:
    std::vector<std::pair<Currency*, Ref<UiText>>> chips;
    void OnFrame() override {
        auto* inv = IdleInventory::Existing();
        if (!inv) return;
        for (size_t i = 0; i < chips.size(); ++i) {
            // Cut to a whole number, so 3.9 shows as 3, and a change within the same whole number
            // rewrites nothing.
            const int n = static_cast<int>(inv->TotalOf(chips[i].first));
            if (i < shown_.size() && shown_[i] == n) continue;
            // Does its work on the first write, when shown_ is still empty. The fill of -1 differs
            // from a total of 0, so chips not reached yet still get their first text.
            shown_.resize(chips.size(), -1);
            shown_[i] = n;
            if (auto* t = chips[i].second.Get()) t->text = std::to_string(n);
        }
    }

private:
    std::vector<int> shown_;
};

// "While you were away": what the buildings made while the game was closed, once they made it.
class AwayPanel : public Behaviour {
public:
    Ref<UiText> body;
    Ref<SceneObject> card;
    // With less than one second away no routine starts, and the card stays hidden as BuildHud left
    // it.
    void OnFirstFrame() override {
        auto* inv = IdleInventory::Existing();
        if (!inv || inv->state.offlineSeconds < 1) return;
        StartRoutine(ShowLater());
    }
    // Gives the two largest units and drops the rest: 7385 becomes "2 h 3 min" with 5 seconds
    // dropped, 185 becomes "3 min 5 s" and 45 becomes "45 s".
    static std::string Span(int s) {
        const int h = s / 3600, m = (s % 3600) / 60;
        if (h > 0) return std::to_string(h) + " h " + std::to_string(m) + " min";
        if (m > 0) return std::to_string(m) + " min " + std::to_string(s % 60) + " s";
        return std::to_string(s) + " s";
    }

private:
    Routine ShowLater() {
        co_await WaitSeconds(1.3f);  // the buildings catch up one second after they start
        // Looked up again after the wait, because the inventory may have gone in the meantime.
        auto* inv = IdleInventory::Existing();
        if (!inv) co_return;
        std::string made;
        // Sums by currency, not by building: two buildings that made 7 and 5 of the same one share
        // a single "+12" line. A currency with nothing made gets no line.
        for (auto& c : inv->definitions->currencies) {
            int n = 0;
            for (auto* b : world().FindObjectsOfType<ProducerBuilding>())
                if (b->producer && b->producer->yield.currency == c.get()) n += b->offlineItemsMade();
            if (n > 0) made += (made.empty() ? "" : "\n") + ("+" + std::to_string(n) + " " + c->title);
        }
        if (made.empty()) made = "The stores were full:\nnothing more was made";
        std::string text = "Closed for " + Span(inv->state.offlineSeconds);
        // Replaces only the line with the duration; the list of what was made still follows below
        // it.
        if (inv->clockWentBack()) text = "The clock went back:\nno time is counted";
        if (auto* t = body.Get()) t->text = text + "\n\n" + made;
        if (auto* c = card.Get()) {
            c->SetActive(true);
            // Set small before the tween, so the card grows from 0.6 to 1, and OutBack takes it a
            // little past 1 before it settles.
            c->transform().SetLocalScale({0.6f, 0.6f, 1});
            Tweens::Scale(c->transform(), 1.f, 0.3f).SetEase(Ease::OutBack);
        }
    }
};

// The --autoplay bot: walks the loop (collect, carry, deliver, build, buy) by the waypoints of
// the island, dwelling in each area long enough for the transfers.
class IdleBot : public Behaviour {
public:
    Ref<IdleMover> mover;
    struct Stop {
        std::string what;
        Ref<SceneObject> at;
        float dwell = 2.f;
    };
    Ref<OutputStorage> tree, quarry, millOut;
    Ref<InputStorage> millIn;
    std::vector<Ref<PlaceSlot>> slots;
    Ref<UpgradeStand> stand;
    int visits = 0;

    // Handles one target at a time: Next chooses it, the bot steers until it is within 0.3, stands
    // while dwell_ runs out, then clears it so that the next frame chooses again. With nothing to
    // do it stands still and asks again each frame.
    void OnFrame() override {
        IdleMover* m = mover.Get();
        if (!m) return;
        m->useBot = true;
        if (!target_) Next();
        SceneObject* t = target_.Get();
        if (!t) {
            m->botInput = {};
            return;
        }
        Vector3 d = t->transform().position() - m->transform().position();
        // Height is left out because the mover only walks on the ground; a raised target might
        // otherwise never come within 0.3.
        d.y = 0;
        if (d.Magnitude() > 0.3f) {
            const Vector3 n = d.Normalized();
            m->botInput = {n.x, n.z};
            return;
        }
        m->botInput = {};
        // Counts down only on arrival, so a long walk doesn't use up the time meant for the
        // transfers.
        dwell_ -= Time::deltaTime();
        if (dwell_ <= 0) target_.Reset();
    }

private:
    bool AllBuilt() const {
        // A slot whose Ref is empty counts as built, and so does an empty list, so a missing slot
        // can't keep the bot gathering for it.
        for (auto& s : slots)
            if (s && s->State() != PlaceSlotState::Producing) return false;
        return true;
    }
    void Next() {
        auto* inv = IdleInventory::Existing();
        PlayerStorage* bag = nullptr;
        if (auto* m = mover.Get())
            if (auto* p = m->GetComponent<IdlePlayer>()) bag = p->storage.Get();
        if (!inv || !bag) return;
        // The loop, in order; each step is taken only when it has something to do.
        for (int tries = 0; tries < 12; ++tries) {
            step_ = (step_ + 1) % 8;
            SceneObject* at = nullptr;
            Currency* wood = inv->definitions->FindCurrency("Wood");
            Currency* stone = inv->definitions->FindCurrency("Stone");
            Currency* plank = inv->definitions->FindCurrency("Plank");
            switch (step_) {
                case 0:
                    at = tree && !bag->IsFull() ? &tree->sceneObject() : nullptr;
                    break;
                // Comes twice in a round, after the tree and after the quarry, so either load can
                // go to a building site first. One matching item in the bag is enough for a visit;
                // the whole price isn't needed.
                case 1:
                case 4:
                    for (auto& s : slots)
                        if (s && s->State() == PlaceSlotState::Unlocked && s->data.producer &&
                            bag->CountOf(s->data.producer->cost.currency) > 0) {
                            at = &s->sceneObject();
                            break;
                        }
                    break;
                case 2:
                    at = millIn && bag->CountOf(wood) > 0 ? &millIn->sceneObject() : nullptr;
                    break;
                case 3:
                    // Stone is fetched only while some slot is unfinished, and only below 8
                    // pieces, so that it doesn't go on taking up the bag.
                    at = quarry && !bag->IsFull() && !AllBuilt() && bag->CountOf(stone) < 8
                             ? &quarry->sceneObject()
                             : nullptr;
                    break;
                case 5:
                    at = millOut && !bag->IsFull() && bag->CountOf(plank) < 6 ? &millOut->sceneObject()
                                                                              : nullptr;
                    break;
                case 6:
                    // Goes only with the whole price in the bag, because UpgradeStand takes no
                    // part payments.
                    at = stand && !stand->owned() && stand->upgrade && stand->upgrade->isUnlocked &&
                                 bag->CountOf(plank) >= static_cast<int>(stand->upgrade->cost.amount)
                             ? &stand->sceneObject()
                             : nullptr;
                    break;
                // This is step 7. It passes over the three piles that have a step of their own and
                // wants more than 3 items lying ready. Currencies other than wood count only until
                // all slots are built.
                default:
                    // Built producers' piles: more Wood for the mill.
                    for (auto* b : world().FindObjectsOfType<ProducerBuilding>())
                        if (b->outputStorage && b->outputStorage->ItemsCount() > 3 && !bag->IsFull() &&
                            b->outputStorage.Get() != tree.Get() && b->outputStorage.Get() != quarry.Get() &&
                            b->outputStorage.Get() != millOut.Get() && b->producer &&
                            (b->producer->yield.currency == wood || !AllBuilt())) {
                            at = &b->outputStorage->sceneObject();
                            break;
                        }
                    break;
            }
            if (at) {
                target_ = at;
                dwell_ = 2.2f;
                // Counts targets chosen, not arrivals.
                ++visits;
                return;
            }
        }
    }
    Ref<SceneObject> target_;
    // One before the first step, so the first call to Next begins at step 0.
    int step_ = -1;
    float dwell_ = 0;
};

// ---- looks ------------------------------------------------------------------------------------

Template ItemTemplate(Currency* c) {
    // The builder keeps a bare pointer to the currency, so the definitions have to stay alive for
    // as long as items are made from this template.
    return Template{c->name + "Item", [c](SceneObject& root) {
                        auto* item = root.AddComponent<ResourceItem>();
                        item->currency = c;
                        Vector3 size{0.46f, 0.2f, 0.24f};
                        const Mesh* mesh = nullptr;
                        // Both meshes are made at the first item and then shared, not built again
                        // for each item that spawns.
                        static const Mesh box = Mesh::Box();
                        static const Mesh rock = Mesh::Sphere(12, 8);
                        mesh = c->sprite == "rock" ? &rock : &box;
                        if (c->sprite == "rock") size = {0.36f, 0.22f, 0.3f};
                        if (c->sprite == "plank") size = {0.5f, 0.09f, 0.26f};
                        // Raised by half its height, so that the item's origin is at its
                        // underside: a plank 0.09 high has its centre at 0.045 and rests on what
                        // lies below.
                        Shape(root, "Look", *mesh, c->color, {0, size.y * 0.5f, 0}, size);
                    }};
}

// A world-space label that faces the camera.
TextMesh3D* Label(SceneObject& parent, const std::string& name, Vector3 at, const std::string& text,
                  float size, Color color) {
    SceneObject* o = Child(parent, name, at, FacingCamera());
    auto* t = o->AddComponent<TextMesh3D>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

ProcessUI* ProgressDisplay(SceneObject& parent, Vector3 at) {
    SceneObject* content = Child(parent, "Progress", at, FacingCamera());
    static const Mesh box = Mesh::Box();
    static const Mesh ball = Mesh::Sphere(16, 10);
    Shape(*content, "Back", box, Color(0.1f, 0.12f, 0.2f, 1), {0.15f, 0, 0.02f}, {1.5f, 0.24f, 0.02f});
    SceneObject* fill = Child(*content, "Fill", {0.15f, 0, 0});
    Shape(*fill, "Bar", box, Color::White(), {}, {1, 0.16f, 0.02f});
    MeshRenderer* icon = Shape(*content, "Icon", ball, Color::White(), {-0.78f, 0, 0}, {0.34f, 0.34f, 0.1f});
    SceneObject* alertContent = Child(*content, "Alert", {0.15f, 0.28f, 0});
    auto* alertText = Label(*alertContent, "Text", {}, "FULL", 0.34f, Color(1, 0.35f, 0.3f, 1));
    // Label turns its text towards the camera, but this one hangs under "Progress", which is
    // already turned. Without the reset it would be turned twice.
    alertText->transform().SetLocalRotation(Quaternion::Identity());
    auto* alert = content->AddComponent<AlertUI>();
    alert->content = alertContent;
    alert->alertText = alertText;
    alert->showDuration = alert->hideDuration = 0.3f;
    alert->message = "FULL";
    auto* ui = content->AddComponent<ProcessUI>();
    ui->content = content;
    ui->progressImage = fill;
    ui->progressWidth = 1.3f;
    ui->centerImage = icon;
    ui->alertUI = alert;
    // The bar's child carries the renderer; colour it here, as ProcessUI colours its own object.
    fill->FindChild("Bar")->GetComponent<MeshRenderer>()->SetColor(ui->progressColor);
    return ui;
}

// S picks the direction of the pile: this scene uses InputStorage for what a building takes in and
// OutputStorage for what it gives out. The pad, the trigger and the stacking layout are the same
// for both.
template <class S>
S* MakeStorage(SceneObject& parent, const std::string& name, Vector3 at, Storage* def, Currency* c,
               const std::string& id, Color padColor) {
    SceneObject* o = Child(parent, name, at);
    static const Mesh box = Mesh::Box();
    Shape(*o, "Pad", box, padColor, {0, 0.03f, 0}, {1.7f, 0.06f, 1.3f});
    SceneObject* start = Child(*o, "Start", {-0.5f, 0.08f, 0});
    auto* area = o->AddComponent<BoxCollider>();
    // Reaches past the 1.7 by 1.3 pad, so the player needn't stand exactly on it. With its centre
    // at 1 and a height of 2 it starts at the ground and takes in the player's collider, centred
    // at 0.5.
    area->SetSize({1.9f, 2.f, 1.7f});
    area->SetCenter({0, 1.f, 0});
    area->SetTrigger(true);
    // Empty: the pile's place on the island is its id (a slot's building makes one each run).
    o->AddComponent<VorletGame::Utilities::UniqueId>()->uniqueId = id;
    auto* s = o->AddComponent<S>();
    s->data.storage = def;
    s->data.currency = c;
    s->storageStartPoint = start;
    s->storageDimension[0] = 3;
    s->storageDimension[1] = 1;
    s->storageOffsetMultiplier = {0.5f, 0.24f};
    return s;
}

// The scale sits on the tree's own node, so it shrinks the offsets of the parts as well as their
// sizes: at 0.8 the crown sits at 1.36 instead of 1.7 and the tree stays in one piece.
SceneObject* TreeLook(SceneObject& parent, Vector3 at, float scale) {
    SceneObject* o = Child(parent, "Tree", at, Quaternion::Identity(), {scale, scale, scale});
    static const Mesh cyl = Mesh::Cylinder(16);
    static const Mesh cone = Mesh::Cone(20);
    Shape(*o, "Trunk", cyl, Color(0.45f, 0.30f, 0.18f, 1), {0, 0.5f, 0}, {0.35f, 0.5f, 0.35f});
    Shape(*o, "Crown", cone, Color(0.18f, 0.55f, 0.26f, 1), {0, 1.7f, 0}, {1.5f, 1.6f, 1.5f});
    Shape(*o, "Top", cone, Color(0.22f, 0.62f, 0.3f, 1), {0, 2.5f, 0}, {1.1f, 1.2f, 1.1f});
    return o;
}

SceneObject* QuarryLook(SceneObject& parent, Vector3 at, float scale) {
    SceneObject* o = Child(parent, "Rocks", at, Quaternion::Identity(), {scale, scale, scale});
    static const Mesh rock = Mesh::Sphere(14, 9);
    Shape(*o, "Big", rock, Color(0.55f, 0.56f, 0.6f, 1), {0, 0.55f, 0}, {1.7f, 1.2f, 1.4f});
    Shape(*o, "Side", rock, Color(0.48f, 0.5f, 0.54f, 1), {0.8f, 0.35f, -0.2f}, {0.9f, 0.7f, 0.8f});
    Shape(*o, "Small", rock, Color(0.62f, 0.63f, 0.66f, 1), {-0.7f, 0.25f, -0.3f}, {0.6f, 0.5f, 0.6f});
    return o;
}

// A producer with its look, its progress display and its output pile in front.
ProducerBuilding* MakeProducer(SceneObject& root, Producer* p, Vector3 lookAt, Vector3 pileAt,
                               const std::string& pileId, IdleDefinitions& defs) {
    // The look follows what the producer yields: a "rock" sprite gets the quarry, and everything
    // else, a missing currency included, gets the tree.
    if (p->yield.currency && p->yield.currency->sprite == "rock")
        QuarryLook(root, lookAt, 1);
    else
        TreeLook(root, lookAt, 1);
    // A producer that names no storage of its own falls back to the "WoodPile" definition,
    // whatever it yields.
    auto* out = MakeStorage<OutputStorage>(root, "Pile", pileAt,
                                           p->storage ? p->storage : defs.FindStorage("WoodPile"),
                                           p->yield.currency, pileId, kPad);
    SceneObject* spawn = Child(root, "Spawn", lookAt + Vector3{0, 1.2f, -0.6f});
    auto* b = root.AddComponent<ProducerBuilding>();
    b->producer = p;
    b->outputStorage = out;
    b->resourcesSpawnPoint = spawn;
    b->processUI = ProgressDisplay(root, lookAt + Vector3{0, 3.4f, 0});
    return b;
}

void BuildHud(World& world, IdleDefinitions& defs, IdleHud*& hudOut, AwayPanel*& awayOut) {
    // An event system that already exists is kept; one is made only when the search finds none.
    if (!world.FindObjectOfType<EventSystem>(true))
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    SceneObject* canvas = world.CreateObject("IdleCanvas");
    canvas->AddComponent<Canvas>();
    RectTransform::Ensure(*canvas);
    auto* hud = canvas->AddComponent<IdleHud>();
    Image(canvas->transform(), "TotalsBar", Top({0, -70}, {980, 130}), kBar, ImageShape::RoundedRectangle, 40,
          false);
    // Chips are 330 apart, so three currencies stand at -330, 0 and 330. A fourth would land at
    // 660, outside the bar, which ends 490 from its middle; more currencies need a smaller step or
    // a wider bar.
    float x = -330;
    for (auto& c : defs.currencies) {
        Image(canvas->transform(), c->name + "Dot", Top({x - 95, -70}, {54, 54}), c->color,
              ImageShape::Circle, 0, false);
        Text(canvas->transform(), c->name + "Name", Top({x + 10, -48}, {160, 40}), c->title, 30, kMuted);
        UiText* n =
            Text(canvas->transform(), c->name + "Total", Top({x + 10, -92}, {160, 56}), "0", 48, kText, true);
        // The chip keeps a bare currency pointer. It stays good after the build because
        // IdleInventory shares ownership of the definitions.
        hud->chips.emplace_back(c.get(), n);
        x += 330;
    }
    Text(canvas->transform(), "Hint", Top({0, -200}, {1000, 50}), "Walk with WASD, the arrows or the stick",
         32, kMuted);
    // The on-screen stick.
    UiImage* base = Image(canvas->transform(), "IdleJoystick", Anchored({0.5f, 0}, {0, 260}, {300, 300}),
                          Color(1, 1, 1, 0.18f), ImageShape::Circle);
    UiImage* knob = Image(base->transform(), "Handle", At({0, 0}, {130, 130}), Color(1, 1, 1, 0.7f),
                          ImageShape::Circle, 0, false);
    auto* stick = base->sceneObject().AddComponent<Joystick>();
    // IdleMover finds the stick by this name; if the two strings differ, the carrier gets no
    // input.
    stick->joystickName = "IdleJoystick";
    stick->handle = &RectTransform::Ensure(knob->sceneObject());
    // "While you were away".
    UiImage* cardImage = Image(canvas->transform(), "AwayPanel", At({0, 120}, {820, 660}), kCard,
                               ImageShape::RoundedRectangle, 48);
    SceneObject* card = &cardImage->sceneObject();
    Text(card->transform(), "Title", Top({0, -80}, {760, 70}), "While you were away", 54, kGold, true);
    UiText* body = Text(card->transform(), "Body", At({0, 20}, {760, 330}), "", 44, kText);
    Button* collect = MakeButton(card->transform(), "Collect", Anchored({0.5f, 0}, {0, 100}, {420, 120}),
                                 Labelled(kGood, "COLLECT"));
    // The click handler holds a Ref, not the bare pointer, so a click that comes after the card is
    // gone does nothing.
    Ref<SceneObject> cardRef = card;
    collect->onClick.Subscribe(card, 0, [cardRef] {
        if (auto* c = cardRef.Get()) c->SetActive(false);
    });
    card->SetActive(false);
    // Sits on the canvas and not on the card, which was just hidden, so its routine can run while
    // the card is inactive and then show it.
    auto* away = canvas->AddComponent<AwayPanel>();
    away->body = body;
    away->card = card;
    hudOut = hud;
    awayOut = away;
}

}  // namespace

void BuildIdleScene(World& world) {
    world.SetTimeScale(1);  // entered from a paused page, the island still runs
    auto& options = world.System<IdleSceneOptions>();
    std::string error;
    std::shared_ptr<IdleDefinitions> defs =
        IdleDefinitions::LoadFolder(IdleDefinitions::DefaultFolder(), &error);
    // Returns before any object is made and leaves the loader's reason in options.refused.
    if (!defs) {
        options.refused = error;
        Log::Error("The idle definitions were refused; the idle scene does not start:\n" + error);
        return;
    }
    Currency* wood = defs->FindCurrency("Wood");
    Producer* tree = defs->FindProducer("Tree");
    Producer* quarry = defs->FindProducer("Quarry");
    Producer* mill = defs->FindProducer("SawMill");
    Producer* grove = defs->FindProducer("Grove");
    Producer* pit = defs->FindProducer("StonePit");
    Upgrade* saw = defs->FindUpgrade("SharpSaw");
    // Checked together up front because the code below uses these pointers without testing them,
    // mill->yield for one. A missing name ends the build while the world is still untouched by it.
    if (!wood || !tree || !quarry || !mill || !grove || !pit || !saw || !defs->FindStorage("Backpack")) {
        options.refused =
            "the island needs Wood, Tree, Quarry, SawMill, Grove, StonePit, SharpSaw and Backpack";
        Log::Error("The idle definitions were refused: " + options.refused);
        return;
    }
    // Each currency gets its item template before any building exists that could spawn one.
    for (auto& c : defs->currencies) c->resourceItem = ItemTemplate(c.get());
    // The templates below capture this bare pointer on purpose: they are stored in producers that
    // the definitions own, so a captured shared pointer would make the definitions hold themselves
    // and never be freed.
    IdleDefinitions* d = defs.get();
    // These two aren't built now. Their templates describe the finished building, for the place
    // slots further down.
    for (Producer* p : {grove, pit}) {
        p->buildingTemplate = Template{p->name + "Building", [p, d](SceneObject& root) {
                                           MakeProducer(root, p, {0, 0, 1.9f}, {0, 0, 0}, "", *d);
                                       }};
    }

    // The store of progress first: buildings and storages read it when they are made.
    SceneObject* managers = world.CreateObject("IdleManagers");
    auto* inv = managers->AddComponent<IdleInventory>();
    inv->dontDestroy = false;
    inv->definitions = defs;
    inv->itemRefs = ItemRefs::All(*defs);

    // Stage.
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPositionAndRotation(kCameraOffset, FacingCamera());
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 62;
    camera->backgroundColor = kWater;
    SceneObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(Quaternion::Euler(55, 25, 0));
    sun->AddComponent<DirectionalLight>();
    SceneObject* island = world.CreateObject("Island");
    static const Mesh cyl = Mesh::Cylinder(48);
    Shape(*island, "Sea", Mesh::Plane(), kWater, {0, -0.35f, 0}, {6, 1, 6});
    Shape(*island, "Beach", cyl, kSand, {0, -0.36f, 0}, {19.f, 0.3f, 19.f});
    Shape(*island, "Grass", cyl, kGrass, {0, -0.2f, 0}, {17.f, 0.2f, 17.f});
    for (auto [x, z, s] :
         {std::tuple{-7.f, 7.f, 0.8f}, {7.2f, 6.5f, 0.7f}, {-7.5f, -1.f, 0.6f}, {7.4f, -0.5f, 0.75f}})
        TreeLook(*island, {x, 0, z}, s);

    // Producers that stand from the start.
    SceneObject* treeRoot = Child(*island, "TreeProducer", {-4.4f, 0, 2.2f});
    auto* treeB = MakeProducer(*treeRoot, tree, {0, 0, 1.9f}, {0, 0, 0}, "tree-pile", *defs);
    SceneObject* quarryRoot = Child(*island, "QuarryProducer", {4.4f, 0, 2.2f});
    auto* quarryB = MakeProducer(*quarryRoot, quarry, {0, 0, 1.9f}, {0, 0, 0}, "quarry-pile", *defs);

    // The saw mill: Wood in on the left, Planks out on the right.
    SceneObject* millRoot = Child(*island, "SawMill", {0, 0, 5.2f});
    static const Mesh box = Mesh::Box();
    Shape(*millRoot, "Hall", box, Color(0.72f, 0.45f, 0.3f, 1), {0, 0.8f, 0.8f}, {2.6f, 1.6f, 1.8f});
    Shape(*millRoot, "Roof", box, Color(0.55f, 0.22f, 0.2f, 1), {0, 1.75f, 0.8f}, {2.9f, 0.3f, 2.1f});
    Shape(*millRoot, "Blade", cyl, Color(0.85f, 0.87f, 0.9f, 1), {0, 0.9f, -0.2f}, {0.9f, 0.04f, 0.9f},
          Quaternion::Euler(90, 0, 0));
    // The two piles are 3.2 apart and their triggers 1.9 wide, which leaves a gap of 1.3 between
    // them. The player's collider is 0.9 across, so it can't load and unload at the mill at the
    // same time.
    auto* millIn =
        MakeStorage<InputStorage>(*millRoot, "WoodIn", {-1.6f, 0, -1.7f}, defs->FindStorage("MillHopper"),
                                  wood, "mill-in", Color(0.5f, 0.4f, 0.3f, 1));
    millIn->consumingCurrency = wood;
    auto* millOut =
        MakeStorage<OutputStorage>(*millRoot, "PlankOut", {1.6f, 0, -1.7f}, defs->FindStorage("PlankPile"),
                                   mill->yield.currency, "mill-out", kPad);
    // Wired like a plain producer in MakeProducer, with the input pile and the point where items
    // are taken in as additions.
    auto* crafter = millRoot->AddComponent<CrafterBuilding>();
    crafter->producer = mill;
    crafter->outputStorage = millOut;
    crafter->inputStorages = {millIn};
    crafter->resourcesSpawnPoint = Child(*millRoot, "Spawn", {0.8f, 1.f, -0.2f});
    crafter->resourcesTakePoint = Child(*millRoot, "Take", {-0.6f, 0.9f, -0.2f});
    crafter->processUI = ProgressDisplay(*millRoot, {0, 2.9f, 0.6f});
    Label(*millRoot, "Sign", {0, 0.15f, -2.9f}, "SAW MILL", 0.36f, Color::White());

    // Place slots for the producers that unlock on the way.
    std::vector<Ref<PlaceSlot>> slots;
    int slotIndex = 0;
    for (auto [p, at] : {std::pair{grove, Vector3{-4.4f, 0, -3.2f}}, {pit, Vector3{4.4f, 0, -3.2f}}}) {
        SceneObject* slotObj = Child(*island, "Slot" + std::to_string(slotIndex), at);
        // The site goes under Container, while the trigger and the PlaceSlot go on the slot's own
        // object, so the slot doesn't sit inside the content it manages.
        SceneObject* container = Child(*slotObj, "Container");
        SceneObject* siteObj = Child(*container, "Site");
        Shape(*siteObj, "Ground", box, Color(0.95f, 0.68f, 0.3f, 1), {0, 0.02f, 0}, {2.2f, 0.04f, 2.2f});
        for (auto [sx, sz] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}})
            Shape(*siteObj, "Post", box, Color(0.5f, 0.33f, 0.2f, 1), {sx, 0.35f, sz}, {0.12f, 0.7f, 0.12f});
        SceneObject* ui = Child(*siteObj, "Price", {0, 1.4f, 0});
        auto* cui = ui->AddComponent<ConstructionUI>();
        cui->infoText = Label(*ui, "Amount", {0.25f, 0, 0}, "", 0.6f, Color::White());
        static const Mesh ball = Mesh::Sphere(16, 10);
        cui->spriteRenderer = Shape(*ui, "Icon", ball, Color::White(), {-0.45f, 0, 0}, {0.4f, 0.4f, 0.4f});
        Label(*siteObj, "Title", {0, 0.6f, -1.3f}, p->title, 0.3f, Color::White());
        auto* site = siteObj->AddComponent<ConstructionBuilding>();
        site->constructionUI = cui;
        site->entryPoint = Child(*siteObj, "Entry", {0, 0.3f, 0});
        auto* area = slotObj->AddComponent<BoxCollider>();
        area->SetSize({2.2f, 2.f, 2.2f});
        area->SetCenter({0, 1.f, 0});
        area->SetTrigger(true);
        auto* slot = slotObj->AddComponent<PlaceSlot>();
        // Made from the producer's name and not from slotIndex, so changing the order of the list
        // doesn't give one producer the other's id.
        slot->uniqueId = "slot-" + p->name;
        slot->container = container;
        slot->constructionBuilding = site;
        slot->data.producer = p;
        slots.emplace_back(slot);
        ++slotIndex;
    }

    // The upgrade stand.
    SceneObject* standObj = Child(*island, "UpgradeStand", {0, 0, -4.6f});
    // The table, the saw and the label hang under this node, so UpgradeStand hides them together.
    // The stand's own object stays active, which lets its OnFrame go on watching for the unlock.
    SceneObject* standLook = Child(*standObj, "Look");
    Shape(*standLook, "Table", box, Color(0.35f, 0.3f, 0.6f, 1), {0, 0.45f, 0.5f}, {1.6f, 0.9f, 0.7f});
    Shape(*standLook, "Saw", cyl, Color(0.9f, 0.9f, 0.95f, 1), {0, 1.05f, 0.5f}, {0.6f, 0.03f, 0.6f});
    auto* standLabel = Label(*standLook, "Label", {0, 2.4f, 0.9f}, "", 0.32f, Color::White());
    auto* standArea = standObj->AddComponent<BoxCollider>();
    standArea->SetSize({2.f, 2.f, 2.f});
    standArea->SetCenter({0, 1.f, 0});
    standArea->SetTrigger(true);
    auto* stand = standObj->AddComponent<UpgradeStand>();
    stand->upgrade = saw;
    stand->label = standLabel;
    stand->look = standLook;

    // The player.
    SceneObject* player = world.CreateObject("IdlePlayer");
    // Starts clear of all trigger areas: the stand's ends at z -3.6 and the mill's piles begin at
    // z 2.65, so nothing is bought or moved before the first step.
    player->transform().SetPosition({0, 0, -0.5f});
    SceneObject* figure = Child(*player, "Figure");
    static const Mesh capsule = Mesh::Capsule(20, 10);
    static const Mesh ball = Mesh::Sphere(16, 10);
    Shape(*figure, "Body", capsule, Color(0.25f, 0.45f, 0.95f, 1), {0, 0.6f, 0}, {0.7f, 0.45f, 0.7f});
    Shape(*figure, "Head", ball, Color(1.f, 0.82f, 0.66f, 1), {0, 1.35f, 0}, {0.48f, 0.48f, 0.48f});
    Shape(*figure, "Pack", box, Color(0.5f, 0.3f, 0.2f, 1), {0, 0.7f, -0.38f}, {0.5f, 0.6f, 0.2f});
    SceneObject* stackStart = Child(*player, "Stack", {0, 1.1f, -0.75f});
    auto* body = player->AddComponent<SphereCollider>();
    body->SetRadius(0.45f);
    body->SetCenter({0, 0.5f, 0});
    // Kinematic, because IdleMover writes the position itself; forces and gravity would work
    // against it.
    player->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* idle = player->AddComponent<IdlePlayer>();
    auto* bag = player->AddComponent<PlayerStorage>();
    bag->data.storage = defs->FindStorage("Backpack");
    bag->storageStartPoint = stackStart;
    bag->storageOffsetMultiplier = {0, 0.24f};
    idle->storage = bag;
    idle->character = figure;
    auto* mover = player->AddComponent<IdleMover>();
    mover->figure = figure;
    cam->AddComponent<FollowCamera>()->target = player;

    IdleHud* hud = nullptr;
    AwayPanel* away = nullptr;
    // The stick may be made after the player, since IdleMover looks it up each frame and doesn't
    // keep it.
    BuildHud(world, *defs, hud, away);
    (void)treeB;
    (void)quarryB;

    // The bot is given parts made above, so this has to stay at the end. Without autoplay there is
    // no IdleBot and useBot stays false, which leaves the joystick in charge.
    if (options.autoplay) {
        auto* bot = managers->AddComponent<IdleBot>();
        bot->mover = mover;
        bot->tree = treeB->outputStorage;
        bot->quarry = quarryB->outputStorage;
        bot->millIn = millIn;
        bot->millOut = millOut;
        bot->slots = slots;
        bot->stand = stand;
    }
}

}  // namespace scenes
