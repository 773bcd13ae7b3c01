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

void PaintTree(const SceneObject& o, UiDrawList& out, UiPaintContext ctx) {
    if (!o.activeInHierarchy()) return;
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) ctx.alpha *= g->alpha;
    if (ctx.alpha <= 0) return;
    for (auto& b : o.behaviours())
        if (auto* g = dynamic_cast<Graphic*>(b.get()); g && g->isActiveAndEnabled()) g->Paint(out, ctx);
    for (auto& c : o.children()) PaintTree(*c, out, ctx);
}

// Reverse paint order: what is painted last is hit first.
Graphic* RaycastTree(const SceneObject& o, Vector2 p) {
    if (!o.activeInHierarchy()) return nullptr;
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->blocksRaycasts)
        return nullptr;
    auto& children = o.children();
    for (size_t i = children.size(); i-- > 0;)
        if (Graphic* hit = RaycastTree(*children[i], p)) return hit;
    auto& bs = o.behaviours();
    for (size_t i = bs.size(); i-- > 0;) {
        auto* g = dynamic_cast<Graphic*>(bs[i].get());
        if (g && g->isActiveAndEnabled() && g->raycastTarget && g->rectTransform().ContainsScreenPoint(p))
            return g;
    }
    return nullptr;
}

}  // namespace

void Canvas::OnCreate() {
    ui_ = &world().System<UiSystem>();
    RectTransform::Ensure(sceneObject());
}

void Canvas::OnActivate() { ui_->Add(this); }
void Canvas::OnDeactivate() { ui_->Remove(this); }

bool Canvas::isRootCanvas() const {
    for (SceneObject* o = sceneObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Vector2 Canvas::screenSize() const {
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

RectTransform& Canvas::rectTransform() const { return RectTransform::Ensure(sceneObject()); }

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
    RectTransform::LayoutPass pass;
    LayoutTree(sceneObject());
}

void Canvas::Paint(UiDrawList& out, Vector2 windowPixels) {
    if (!isActiveAndEnabled()) return;
    Layout();
    UiPaintContext ctx;
    ctx.screenSize = screenSize();
    ctx.windowPixels = windowPixels;
    PaintTree(sceneObject(), out, ctx);
}

Graphic* Canvas::Raycast(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return nullptr;
    return RaycastTree(sceneObject(), screenPoint);
}

}  // namespace platform
