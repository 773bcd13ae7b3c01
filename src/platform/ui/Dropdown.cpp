// Drop-downs: options, the shown caption, and the list made on opening.
#include "platform/ui/Dropdown.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace platform {

// An empty list gives 0, which is then no valid index, so readers of options_ must test for empty
// first. With three options, 7 becomes 2 and -1 becomes 0.
int Dropdown::Clamp(int index) const {
    if (options_.empty()) return 0;
    return Mathf::Clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // Must come before the refresh, which indexes options_ with value_ unchecked: a shorter list
    // could leave the old index past the end.
    value_ = Clamp(value_);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    // No clamp is needed, as the list only grows. After an empty list, value_ is 0 and so selects
    // the first option added.
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (UiText* caption = captionText.Get())
        caption->text = options_.empty() ? std::string() : options_[static_cast<size_t>(value_)];
}

void Dropdown::OnActivate() {
    Selectable::OnActivate();
    RefreshShownValue();
}

void Dropdown::OnDeactivate() {
    Selectable::OnDeactivate();
    // The list hangs under its own root object, not under the drop-down, so it would stay on
    // screen without this.
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && !isExpanded()) Show();
}

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable() || options_.empty()) return;
    World& w = world();
    SceneObject* root = w.CreateObject(sceneObject().name() + " List");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = listSortingOrder;
    if (Canvas* own = rectTransform().canvas()) {
        canvas->referenceResolution = own->referenceResolution;
        canvas->matchWidthOrHeight = own->matchWidthOrHeight;
    }
    list_ = root;

    // Made before the panel so that it is painted beneath it and hit after it: clicks on an item
    // reach the item, clicks elsewhere close the list.
    SceneObject* blocker = w.CreateObject("Blocker", &root->transform());
    RectTransform::Ensure(*blocker).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    blocker->AddComponent<UiImage>()->color = Color::Clear();
    blocker->AddComponent<Button>()->onClick.SubscribeTracked(this, -1, [this] { Hide(); });

    // Placed by screen pixels: the list canvas has its own scale.
    float k = canvas->scaleFactor();
    Rect own = rectTransform().ScreenRect();
    float height = itemHeight * static_cast<float>(options_.size());
    // True when the list would run off the bottom of the screen. With own.y 300 and k 0.5 the
    // drop-down's lower edge is at 600 units: eight items of 90 need 720 and open above, six need
    // 540 and open below.
    bool above = own.y / k - height < 0;
    SceneObject* panel = w.CreateObject("List", &root->transform());
    RectTransform::Ensure(*panel).Set({0, 0}, {0, 0}, above ? Vector2{0, 0} : Vector2{0, 1},
                                      {own.x / k, (above ? own.y + own.height : own.y) / k},
                                      {own.width / k, height});
    panel->AddComponent<UiImage>()->color = listColor;

    for (size_t i = 0; i < options_.size(); ++i) {
        int index = static_cast<int>(i);
        SceneObject* item =
            w.CreateObject("Item " + std::to_string(i) + ": " + options_[i], &panel->transform());
        // Items stack downwards from the panel's top edge: at height 90, item 2 sits at -180.
        RectTransform::Ensure(*item).Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * static_cast<float>(i)},
                                         {0, itemHeight});
        item->AddComponent<UiImage>()->color = index == value_ ? selectedItemColor : itemColor;
        item->AddComponent<Button>()->onClick.SubscribeTracked(this, index, [this, index] { Choose(index); });
        SceneObject* label = w.CreateObject("Item Label", &item->transform());
        RectTransform::Ensure(*label).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
        auto* text = label->AddComponent<UiText>();
        text->text = options_[i];
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAlign::Left;
        text->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    SceneObject* root = list_.Get();
    // Cleared first, so isExpanded() is already false during the teardown and a nested Hide
    // returns early.
    list_.Reset();
    if (!root) return;
    // Inactive canvases are neither painted nor hit, so the list is gone whenever the destruction
    // takes effect.
    root->SetActive(false);
    world().Destroy(root);
}

void Dropdown::Choose(int index) {
    // Compared before value_ is overwritten; picking the current option only closes the list.
    bool changed = index != value_;
    value_ = Clamp(index);
    RefreshShownValue();
    Hide();
    // Raised last, so handlers see the new value and a closed list.
    if (changed) onValueChanged.Raise(value_);
}

}  // namespace platform
