// The UI service: registries, canvas order, layout, hit-testing, painting and widget look-up.
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// Keeps the registered canvases, event dispatchers and joysticks as refs and runs the UI's frame
// over them. Layout, hit-testing, painting and widget look-up all go through the root canvas list,
// which is rebuilt and sorted at each request. The input phase lays out first and then lets the
// current dispatcher work. Elements that need layout wait in a queue, which is emptied after the
// canvases are laid out.
template <class T>
void RemoveRef(std::vector<Ref<T>>& list, T* item) {
    // Refs whose object is already gone are swept out along with the item.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == item; });
}

// Searches depth first, a parent before its children. An inactive object hides its whole subtree,
// while one with a matching name but no RectTransform is passed over and its children are still
// searched.
SceneObject* FindNamed(SceneObject& o, std::string_view name) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name && o.GetComponent<RectTransform>()) return &o;
    for (auto& c : o.children())
        if (SceneObject* f = FindNamed(*c, name)) return f;
    return nullptr;
}

}  // namespace

// Requesting the input system first makes it run first.
UiSystem::UiSystem(World& world) : input_(&world.System<InputSystem>()) {}

Vector2 UiSystem::screenSize() const { return input_->screenSize(); }

void UiSystem::Add(Canvas* c) { canvases_.emplace_back(c); }
void UiSystem::Remove(Canvas* c) { RemoveRef(canvases_, c); }

void UiSystem::Add(EventSystem* e) {
    eventSystems_.emplace_back(e);
    RefreshResolver();
}

void UiSystem::Remove(EventSystem* e) {
    RemoveRef(eventSystems_, e);
    RefreshResolver();
}

void UiSystem::Add(Joystick* j) { joysticks_.emplace_back(j); }
void UiSystem::Remove(Joystick* j) { RemoveRef(joysticks_, j); }

void UiSystem::RefreshResolver() {
    // The resolver is registered only while some dispatcher is active, and this is decided again
    // when a dispatcher is added or removed.
    if (currentEventSystem())
        input_->SetWidgetResolver(this, [this](std::string_view name) { return WidgetCenter(name); });
    else
        input_->ClearWidgetResolver(this);
}

EventSystem* UiSystem::currentEventSystem() const {
    for (auto& r : eventSystems_)
        if (EventSystem* e = r.Get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

Joystick* UiSystem::FindJoystick(std::string_view name) const {
    for (auto& r : joysticks_)
        if (Joystick* j = r.Get(); j && j->isActiveAndEnabled() && j->registeredName() == name) return j;
    return nullptr;
}

// Walks the registrations backwards, then sorts by falling order, so equals keep the later one on
// top: A(0), B(5), C(0) gives B, C, A. The result is the shared sorted_ list, which the next call
// rewrites, so it must not be requested again while a caller is still looping over it.
const std::vector<Canvas*>& UiSystem::RootCanvasesTopFirst() {
    sorted_.clear();
    for (size_t i = canvases_.size(); i-- > 0;)
        if (Canvas* c = canvases_[i].Get(); c && c->isActiveAndEnabled() && c->isRootCanvas())
            sorted_.push_back(c);
    // A stable insertion sort: a handful of canvases, and no buffer to allocate each frame.
    for (size_t i = 1; i < sorted_.size(); ++i)
        for (size_t j = i; j > 0 && sorted_[j - 1]->sortingOrder < sorted_[j]->sortingOrder; --j)
            std::swap(sorted_[j - 1], sorted_[j]);
    return sorted_;
}

void UiSystem::Layout() {
    for (Canvas* c : RootCanvasesTopFirst()) c->Layout();
    FlushLayout();
}

void UiSystem::QueueLayout(RectTransform* r) { layoutQueue_.emplace_back(r); }

void UiSystem::FlushLayout() {
    // Only elements under a working root canvas are laid out here; the others wait for their
    // canvas to come alive, which lays its whole tree out.
    flushing_.swap(layoutQueue_);
    // The swap left layoutQueue_ empty, so an element queued during this loop goes there and waits
    // for the next flush instead of growing the vector being walked.
    for (auto& ref : flushing_) {
        RectTransform* r = ref.Get();
        if (!r) continue;
        // Cleared before the checks below, so an element that is skipped can be queued again
        // later.
        r->queued_ = false;
        if (!r->live()) continue;
        Canvas* c = r->canvas();
        if (c && c->isActiveAndEnabled()) r->Apply();
    }
    flushing_.clear();
}

Graphic* UiSystem::Raycast(Vector2 p) {
    for (Canvas* c : RootCanvasesTopFirst())
        if (Graphic* g = c->Raycast(p)) return g;
    return nullptr;
}

void UiSystem::Paint(UiDrawList& out, Vector2 windowPixels) {
    const std::vector<Canvas*>& order = RootCanvasesTopFirst();
    // Goes backwards through the topmost-first list, so higher canvases are painted over lower
    // ones.
    for (size_t i = order.size(); i-- > 0;) order[i]->Paint(out, windowPixels);
}

SceneObject* UiSystem::FindWidget(std::string_view name) {
    for (Canvas* c : RootCanvasesTopFirst())
        if (SceneObject* o = FindNamed(c->sceneObject(), name)) return o;
    return nullptr;
}

std::optional<Vector2> UiSystem::WidgetCenter(std::string_view name) {
    SceneObject* o = FindWidget(name);
    if (!o) return std::nullopt;
    // No null check is needed, as FindNamed returns only objects that have a RectTransform.
    return o->GetComponent<RectTransform>()->ScreenCenter();
}

void UiSystem::OnInputPhase(World&) {
    // Layout comes first so that the dispatcher works with this frame's placements.
    Layout();
    if (EventSystem* e = currentEventSystem()) e->Process();
}

}  // namespace platform
