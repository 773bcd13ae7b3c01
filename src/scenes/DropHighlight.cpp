#include "scenes/DropHighlight.h"

#include "game/balloons/PlatformManager.h"
#include "game/balloons/WorkerMovementController.h"
#include "platform/core/World.h"
#include "platform/input/DragLayer.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
using Game::Scripts::PlatformManager;
using Game::Scripts::WorkerMovementController;
using Drop = WorkerMovementController::Drop;

// Each late frame asks the held worker where it would land and turns the answer into one platform
// index, -1 for none. That index decides whether the shared ring is hidden or moved onto the
// platform, and its colour is rewritten only when the index or the verdict changes. A missing drag
// layer, worker, grid or platform object also ends as -1, so the ring goes out.
void DropHighlight::OnLateFrame() {
    SceneObject* r = ring.Get();
    if (!r) return;
    DragLayer* d = drag.Get();
    SceneObject* held = d ? d->held() : nullptr;
    auto* worker = held ? held->GetComponent<WorkerMovementController>() : nullptr;
    PlatformManager* grid = PlatformManager::Existing();
    int lit = -1;
    bool yes = false;
    if (worker && grid) {
        const WorkerMovementController::DropPreview p = worker->PreviewDrop();
        if (p.drop == Drop::Take || p.drop == Drop::Merge || p.drop == Drop::Refuse) {
            lit = p.platform;
            yes = p.drop != Drop::Refuse;
        }
    }
    SceneObject* place = lit >= 0 ? grid->At(lit)->platformTr.Get() : nullptr;
    if (!place) lit = -1;
    // With nothing lit the verdict is normally false, so the ring turns red while hidden; a later
    // green target differs and recolours it.
    if (lit != lit_ || yes != litYes_) {
        lit_ = lit;
        litYes_ = yes;
        if (MeshRenderer* m = look.Get()) m->SetColor(yes ? this->yes : no);
    }
    if (lit < 0) {
        if (r->activeSelf()) r->SetActive(false);
        return;
    }
    const Vector3 at = place->transform().position();
    r->transform().SetPosition({at.x, at.y + 0.06f, at.z});
    // Shown only after it has been moved, so it does not appear at its previous platform.
    if (!r->activeSelf()) r->SetActive(true);
}

void AddDropHighlight(World& world, DragLayer& drag) {
    SceneObject* root = world.CreateObject("DropHighlight");
    auto* highlight = root->AddComponent<DropHighlight>();
    SceneObject* ring = world.CreateObject("DropRing");
    static const Mesh torus = Mesh::Torus(0.45f, 0.07f, 40, 8);
    highlight->look = Shape(*ring, "Ring", torus, Material::Unlit(highlight->yes), {}, {1.6f, 1.f, 1.6f});
    ring->SetActive(false);
    highlight->ring = ring;
    highlight->drag = &drag;
}

}  // namespace scenes
