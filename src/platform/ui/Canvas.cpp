// Canvases: screen placement and scale, layout, painting and hit-testing of one UI tree.
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPaintContext.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

void LayoutTree(const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* r = o.GetComponent<RectTransform>()) r->Apply();
    for (auto& c : o.children()) LayoutTree(*c);
}

}  // namespace

void Canvas::OnCreate() {
    ui_ = &world().System<UiSystem>();
    RectTransform& r = RectTransform::Ensure(sceneObject());
    rect_ = &r;
    // The element's rect is the canvas's size now, and the canvases below may no longer be roots.
    r.MarkDirty();
    ui_->TouchStructure();
}

void Canvas::OnActivate() {
    ui_->Add(this);
    laidOutStamp_ = 0;
    ui_->TouchStructure();
}

void Canvas::OnDeactivate() {
    ui_->Remove(this);
    ui_->TouchStructure();
}

void Canvas::OnDestroyed() {
    if (RectTransform* r = sceneObject().GetComponent<RectTransform>()) r->MarkDirty();
    ui_->TouchStructure();
}

bool Canvas::isRootCanvas() const {
    // Cached against the UI's hierarchy changes: a move or a canvas coming or going is one.
    const bool cache = ui_ && created() && sceneObject().activeInHierarchy() && UiSystem::caches();
    if (cache && rootEpoch_ == ui_->structureEpoch()) return root_;
    bool root = true;
    for (SceneObject* o = sceneObject().parent(); o && root; o = o->parent())
        if (o->GetComponent<Canvas>()) root = false;
    if (cache) {
        root_ = root;
        rootEpoch_ = ui_->structureEpoch();
    }
    return root;
}

Vector2 Canvas::screenSize() const {
    if (ui_) return ui_->screenSize();
    auto* input = world().FindSystem<InputSystem>();
    return input ? input->screenSize() : Vector2{540, 960};
}

float Canvas::scaleFactor() const {
    Vector2 s = screenSize();
    float logW = std::log2(s.x / referenceResolution.x);
    float logH = std::log2(s.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, matchWidthOrHeight));
}

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

RectTransform& Canvas::rectTransform() const {
    if (RectTransform* r = rect_.Get()) return *r;
    return RectTransform::Ensure(sceneObject());
}

uint64_t Canvas::sizeStamp() const {
    Vector2 s = screenSize();
    if (!(s == seenScreen_) || !(referenceResolution == seenReference_) || matchWidthOrHeight != seenMatch_) {
        seenScreen_ = s;
        seenReference_ = referenceResolution;
        seenMatch_ = matchWidthOrHeight;
        ++stamp_;
    }
    return stamp_;
}

void Canvas::PlaceOnScreen() const {
    Transform& t = transform();
    Vector2 s = screenSize();
    Vector3 centre{s.x * 0.5f, s.y * 0.5f, 0};
    float k = scaleFactor();
    // Written only on change: a write bumps the version of every UI transform below.
    if (!(t.position() == centre)) t.SetPosition(centre);
    if (!(t.localScale() == Vector3{k, k, 1})) t.SetLocalScale({k, k, 1});
}

void Canvas::Layout() {
    if (!isRootCanvas()) return;
    // Kept on screen each frame, as code may have moved it.
    PlaceOnScreen();
    if (uint64_t stamp = sizeStamp(); stamp != laidOutStamp_ || !UiSystem::caches()) {
        LayoutTree(sceneObject());
        laidOutStamp_ = stamp;
    }
    if (ui_) ui_->FlushLayout();
}

// ---- flat lists ------------------------------------------------------------------------------

void Canvas::RebuildLists() const {
    ++ui_->work_.listBuilds;
    groups_.clear();
    paintOrder_.clear();
    hitOrder_.clear();
    // Inactive objects are listed too: their graphics and groups read as not active and enabled
    // on each use, so that showing and hiding a pop-up builds nothing. Only created ones are
    // listed: each of those tells the UI when it is destroyed, before its memory goes.
    // The first group on an object counts, as a look-up of it would find.
    auto groupOf = [&](const SceneObject& o, int parent) -> int {
        const auto* g = o.GetComponent<CanvasGroup>();
        if (!g || !g->created()) return parent;
        for (size_t i = 0; i < groups_.size(); ++i)
            if (groups_[i].group == g) return static_cast<int>(i);
        groups_.push_back({g, parent});
        return static_cast<int>(groups_.size()) - 1;
    };
    // Paint order is the hierarchy's pre-order (groups land parents first).
    auto paint = [&](auto& self, const SceneObject& o, int group) -> void {
        group = groupOf(o, group);
        const RectTransform* rect = o.GetComponent<RectTransform>();
        for (auto& b : o.behaviours())
            if (auto* g = dynamic_cast<Graphic*>(b.get()); g && g->created())
                paintOrder_.push_back({g, rect, group});
        for (auto& c : o.children()) self(self, *c, group);
    };
    // What is painted last is hit first: children last first, then the object's own graphics.
    auto hit = [&](auto& self, const SceneObject& o, int group) -> void {
        group = groupOf(o, group);
        auto& children = o.children();
        for (size_t i = children.size(); i-- > 0;) self(self, *children[i], group);
        const RectTransform* rect = o.GetComponent<RectTransform>();
        auto& bs = o.behaviours();
        for (size_t i = bs.size(); i-- > 0;)
            if (auto* g = dynamic_cast<Graphic*>(bs[i].get()); g && g->created())
                hitOrder_.push_back({g, rect, group});
    };
    paint(paint, sceneObject(), -1);
    hit(hit, sceneObject(), -1);
    listsEpoch_ = ui_->structureEpoch();
}

void Canvas::Paint(UiDrawList& out, Vector2 windowPixels) {
    if (!isActiveAndEnabled()) return;
    Layout();
    if (listsEpoch_ != ui_->structureEpoch() || !UiSystem::caches()) RebuildLists();
    UiPaintContext ctx;
    ctx.screenSize = screenSize();
    ctx.windowPixels = windowPixels;
    // Group alphas multiply from the top down; a subtree at zero is not painted.
    groupAlpha_.resize(groups_.size());
    groupHidden_.resize(groups_.size());
    for (size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        float a = g.parent >= 0 ? groupAlpha_[static_cast<size_t>(g.parent)] : ctx.alpha;
        if (g.group->isActiveAndEnabled()) a *= g.group->alpha;
        groupAlpha_[i] = a;
        groupHidden_[i] = (g.parent >= 0 && groupHidden_[static_cast<size_t>(g.parent)]) || a <= 0;
    }
    const float rootAlpha = ctx.alpha;
    for (const Entry& e : paintOrder_) {
        const auto gi = static_cast<size_t>(e.group);
        if (e.group >= 0 && groupHidden_[gi]) continue;
        if (!e.graphic->isActiveAndEnabled()) continue;
        ctx.alpha = e.group >= 0 ? groupAlpha_[gi] : rootAlpha;
        e.graphic->Paint(out, ctx);
    }
}

bool Canvas::Blocked(int group) const {
    for (int i = group; i >= 0; i = groups_[static_cast<size_t>(i)].parent) {
        const CanvasGroup* g = groups_[static_cast<size_t>(i)].group;
        if (g->isActiveAndEnabled() && !g->blocksRaycasts) return true;
    }
    return false;
}

Graphic* Canvas::Raycast(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return nullptr;
    if (listsEpoch_ != ui_->structureEpoch() || !UiSystem::caches()) RebuildLists();
    for (const Entry& e : hitOrder_) {
        Graphic* g = e.graphic;
        if (!g->isActiveAndEnabled() || !g->raycastTarget || Blocked(e.group)) continue;
        const RectTransform& r = e.rect ? *e.rect : g->rectTransform();
        if (r.ContainsScreenPoint(screenPoint)) return g;
    }
    return nullptr;
}

}  // namespace platform
