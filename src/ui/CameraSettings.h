// The developer panel's camera view: nudges the chosen virtual camera's follow offset with +/-
// rows (x, y, z), eases the camera towards it on game time, and saves it under the camera's name.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/services/VirtualCamera.h"
#include "platform/ui/UiText.h"
#include "ui/Offset.h"

namespace Game::Scripts::UI {

class CameraSettings : public platform::Behaviour {
public:
    float rateOfChange = 0.25f;  // one tap of + or -
    float smootherSpeed = 4;     // per second of game time
    platform::Ref<platform::UiText> activeCameraText;
    std::vector<Offset> offsets;  // exactly three rows: x, y, z
    platform::Vector3 offset;     // the edited (target) follow offset

    void SetVirtualCamera(platform::VirtualCamera* camera);
    platform::VirtualCamera* currentVirtualCamera() const { return _currentVirtualCamera.Get(); }
    void OnOffsetIncrease(int index);
    void OnOffsetDecrease(int index);
    // Stores the edited offset under the camera's object name; a camera must be chosen first.
    void SaveActiveCameraOffset();

    void OnFrame() override;

private:
    void Nudge(int index, float by);

    platform::Ref<platform::VirtualCamera> _currentVirtualCamera;
};

}  // namespace Game::Scripts::UI
