// A drop-down chooser: shows the selected option; a click opens a list of the options over
// everything else, and choosing one closes it and reports the new index.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace platform {

class UiText;

// The open list is a canvas of its own (sorting order listSortingOrder) made on Show: a
// transparent full-screen "Blocker" that closes it, and a "List" panel below the drop-down (above
// it when there is no room) with one button per option named "Item <index>: <option>".
// Only a choice that changes the index reports; setting the value from code never does.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    Ref<UiText> captionText;  // shows the selected option
    float itemHeight = 90;    // canvas units
    float itemFontSize = 40;
    Color listColor = Color::White();
    Color itemColor = Color::White();
    Color selectedItemColor{0.85f, 0.9f, 1, 1};
    Color itemTextColor = Color::Black();
    int listSortingOrder = 30000;
    Event<int> onValueChanged;

    const std::vector<std::string>& options() const { return options_; }
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    int value() const { return value_; }
    void SetValue(int index) { SetValueWithoutNotify(index); }
    void SetValueWithoutNotify(int index);
    void RefreshShownValue();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The open list's root object, or none.
    SceneObject* list() const { return list_.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Choose(int index);
    int Clamp(int index) const;

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<SceneObject> list_;
};

}  // namespace platform
