// The developer panel's game-settings view: the level chooser (listed with the names of all level
// templates at its first frame unless the developer panel has numbered it already), and listeners
// for the view's widgets that change nothing.
#pragma once

#include "platform/ui/Dropdown.h"

namespace Game::Scripts::UI {

class RangeInputField;

class EditorGameSettings : public platform::Behaviour {
public:
    platform::Ref<platform::Dropdown> levelsDropdown;  // its selected entry is the index to load

    void OnRangeInputFieldChanged(RangeInputField*) {}
    void OnToggleValueChanged(bool) {}
    void GetProperties() {}
    void SetProperties() {}

protected:
    void OnFirstFrame() override;
};

}  // namespace Game::Scripts::UI
