// The event dispatcher: hover, press, drag, release and click delivery, and the selection.
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

template <class I>
bool Handles(const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (auto& b : o.behaviours())
        if (b->isActiveAndEnabled() && dynamic_cast<I*>(b.get())) return true;
    return false;
}

// The hit object or its nearest parent that handles I.
template <class I>
SceneObject* FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent())
        if (Handles<I>(*o)) return o;
    return nullptr;
}

// Calls every handler of I on the object. Indexed: a handler may add behaviours or destroy the
// object, which ends the loop.
template <class I, class F>
void ExecuteOn(SceneObject* obj, F&& call) {
    if (!obj || !obj->activeInHierarchy()) return;
    Ref<SceneObject> alive(obj);
    for (size_t i = 0; alive && i < obj->behaviours().size(); ++i) {
        Behaviour* b = obj->behaviours()[i].get();
        if (!b->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(b)) call(*h);
    }
}

SceneObject* Live(const Ref<SceneObject>& r) {
    SceneObject* o = r.Get();
    return o && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    World* w = World::Current();
    UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::OnCreate() {
    ui_ = &world().System<UiSystem>();
    input_ = &ui_->input();
}

void EventSystem::OnActivate() { ui_->Add(this); }

void EventSystem::OnDeactivate() {
    ui_->Remove(this);
    hover_.Reset();
    press_.Reset();
    drag_.Reset();
    data_.dragging = false;
}

SceneObject* EventSystem::currentSelectedGameObject() const { return Live(selected_); }

void EventSystem::SetSelectedGameObject(SceneObject* obj) {
    SceneObject* old = selected_.Get();
    if (old == obj) return;
    selected_ = obj;
    // The kept list is taken for the call: a handler that selects again gets its own.
    std::vector<Selectable*> list = std::move(selectables_);
    if (old) {
        list.clear();
        old->GetComponents(list);
        for (Selectable* s : list) s->OnDeselect();
    }
    // A deselect handler may have selected something else meanwhile.
    if (obj && selected_.Get() == obj) {
        list.clear();
        obj->GetComponents(list);
        for (Selectable* s : list) s->OnSelect();
    }
    list.clear();
    selectables_ = std::move(list);
}

bool EventSystem::IsPointerOverGameObject() const {
    const InputSystem& in = *input_;
    // A finger that is not on the glass points at nothing.
    if (in.primaryIsTouch() && !in.GetMouseButton() && !in.GetMouseButtonDown() && !in.GetMouseButtonUp())
        return false;
    return ui_->Raycast(in.mousePosition()) != nullptr;
}

void EventSystem::Process() {
    const InputSystem& in = *input_;
    bool down = in.GetMouseButtonDown(), held = in.GetMouseButton(), up = in.GetMouseButtonUp();
    bool touch = in.primaryIsTouch();
    data_.position = in.mousePosition();
    data_.delta = in.mouseDelta();
    data_.pointerId = in.primaryPointerId();

    Graphic* g = ui_->Raycast(data_.position);
    SceneObject* hit = g ? &g->sceneObject() : nullptr;
    UpdateHover(touch && !held && !down && !up ? nullptr : hit);
    if (down) Press(hit);
    if (held && !down) Drag(data_.delta.SqrMagnitude() > 0);
    if (up) Release(hit);
    if (up && touch) UpdateHover(nullptr);
}

void EventSystem::UpdateHover(SceneObject* hovered) {
    SceneObject* old = Live(hover_);
    if (old == hovered) return;
    // Exit from the old object up to (not including) the first parent shared with the new one,
    // then enter from the new object up to the same point; both child first.
    auto isAncestorOrSelf = [](const SceneObject* a, const SceneObject* of) {
        for (const SceneObject* o = of; o; o = o->parent())
            if (o == a) return true;
        return false;
    };
    SceneObject* common = nullptr;
    for (SceneObject* o = old; o && hovered; o = o->parent())
        if (isAncestorOrSelf(o, hovered)) {
            common = o;
            break;
        }
    // Kept between frames so that a hover change allocates nothing once warm.
    std::vector<Ref<SceneObject>>& chain = hoverChain_;
    chain.clear();
    for (SceneObject* o = old; o && o != common; o = o->parent()) chain.emplace_back(o);
    hover_ = hovered;
    data_.pointerEnter = hovered;
    for (auto& r : chain)
        ExecuteOn<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    chain.clear();
    for (SceneObject* o = hovered; o && o != common; o = o->parent()) chain.emplace_back(o);
    for (auto& r : chain)
        ExecuteOn<IPointerEnterHandler>(r.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::Press(SceneObject* hit) {
    data_.pressPosition = data_.position;
    data_.eligibleForClick = true;
    data_.dragging = false;

    // The press moves the selection: to the nearest selectable above the hit, or to nothing.
    SceneObject* selectable = FindHandler<Selectable>(hit);
    Selectable* s = selectable ? selectable->GetComponent<Selectable>() : nullptr;
    SetSelectedGameObject(s && s->IsInteractable() ? selectable : nullptr);

    Ref<SceneObject> hitRef(hit);
    SceneObject* downTarget = FindHandler<IPointerDownHandler>(hit);
    ExecuteOn<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    hit = hitRef.Get();
    SceneObject* target = downTarget ? downTarget : FindHandler<IPointerClickHandler>(hit);
    press_ = target;
    data_.pointerPress = target;

    SceneObject* dragTarget = FindHandler<IDragHandler>(hit);
    drag_ = dragTarget;
    data_.pointerDrag = dragTarget;
    dragThreshold_ = true;
    if (dragTarget)
        for (auto& b : dragTarget->behaviours())
            if (auto* h = dynamic_cast<IDragHandler*>(b.get()); h && b->isActiveAndEnabled())
                dragThreshold_ = h->UsesDragThreshold();
}

void EventSystem::Drag(bool moving) {
    SceneObject* dragTarget = Live(drag_);
    if (!dragTarget || !moving) return;
    if (!data_.dragging) {
        Vector2 travelled = data_.position - data_.pressPosition;
        if (dragThreshold_ && travelled.SqrMagnitude() < pixelDragThreshold * pixelDragThreshold) return;
        data_.dragging = true;
        ExecuteOn<IBeginDragHandler>(dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    }
    // Another object takes the drag: the press ends without a click (a list scrolled under a button).
    SceneObject* pressed = Live(press_);
    if (pressed && pressed != Live(drag_)) {
        ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        data_.eligibleForClick = false;
        press_.Reset();
        data_.pointerPress.Reset();
    }
    ExecuteOn<IDragHandler>(Live(drag_), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(SceneObject* hit) {
    Ref<SceneObject> hitRef(hit);
    SceneObject* pressed = Live(press_);
    ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    pressed = Live(press_);
    SceneObject* clickTarget = FindHandler<IPointerClickHandler>(hitRef.Get());
    if (pressed && pressed == clickTarget && data_.eligibleForClick)
        ExecuteOn<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
        ExecuteOn<IEndDragHandler>(Live(drag_), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    press_.Reset();
    drag_.Reset();
    data_.pointerPress.Reset();
    data_.pointerDrag.Reset();
    data_.dragging = false;
    data_.eligibleForClick = false;
}

}  // namespace platform
