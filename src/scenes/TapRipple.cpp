/*
 * Plays a growing, fading disc at each press that is not over UI. AddTapRipple builds four hidden
 * images, and OnFrame places the next one at the pointer, then ages the active ones and hides
 * those that are done. The images are reused in turn, so no objects are created while playing.
 */
#include "scenes/TapRipple.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;

void TapRipple::OnFrame() {
    // An age of seconds counts as finished, so a fresh list starts with no ripple under way.
    if (age_.size() != rings.size()) age_.assign(rings.size(), seconds);
    const float dt = Time::unscaledDeltaTime();
    if (Input::GetMouseButtonDown() && !rings.empty()) {
        const EventSystem* events = EventSystem::current();
        if (!events || !events->IsPointerOverGameObject()) {
            const Vector2 p = Input::mousePosition();
            if (UiImage* r = rings[next_].Get()) {
                r->transform().SetPosition({p.x, p.y, 0});
                r->sceneObject().SetActive(true);
            }
            age_[next_] = 0;
            // With four rings, a fifth press within the 0.35 seconds restarts the oldest ripple.
            next_ = (next_ + 1) % rings.size();
        }
    }
    for (size_t i = 0; i < rings.size(); ++i) {
        UiImage* r = rings[i].Get();
        if (!r || !r->sceneObject().activeSelf()) continue;
        age_[i] += dt;
        const float u = std::min(1.f, age_[i] / seconds);
        if (u >= 1.f) {
            r->sceneObject().SetActive(false);
            continue;
        }
        // Halfway through, u = 0.5 gives a scale of 0.65 and an alpha of 0.35.
        const float s = 0.3f + 0.7f * u;
        r->transform().SetLocalScale({s, s, 1});
        r->color.a = 0.7f * (1.f - u);
    }
}

void AddTapRipple(Transform& hud) {
    SceneObject* root = Node(hud, "TapRipples", At({0, 0}, {0, 0}));
    auto* ripple = root->AddComponent<TapRipple>();
    for (int i = 0; i < 4; ++i) {
        UiImage* ring =
            Image(root->transform(), "Ripple" + std::to_string(i), At({0, 0}, {ripple->size, ripple->size}),
                  Color(1, 1, 1, 0.7f), ImageShape::Circle, 0, false);
        ring->sceneObject().SetActive(false);
        ripple->rings.emplace_back(ring);
    }
}

}  // namespace scenes
