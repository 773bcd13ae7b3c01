/*
 * Edits a target follow offset in three rows and lets the chosen camera drift to it.
 * SetVirtualCamera fills the target and the rows from the camera, Nudge changes one row and
 * rebuilds the target, and OnFrame moves the camera's real offset. Saving stores the target, even
 * when the camera has not reached it yet.
 */
#include "ui/CameraSettings.h"

#include <string>

#include "framework/utilities/TextConversion.h"
#include "levels/SaveData.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace Game::Scripts::UI {
namespace {

// Always a point as decimal separator, whatever the machine's language.
std::string Number(float v) { return VorletGame::Utilities::Extensions::TextConversion::Of(v); }

float& Component(platform::Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

void CameraSettings::SetVirtualCamera(platform::VirtualCamera* camera) {
    _currentVirtualCamera = camera;
    if (!camera) return;
    // Starting from the camera's own offset means that choosing a camera does not move it.
    offset = camera->GetTransposer().followOffset;
    if (auto* t = activeCameraText.Get()) t->text = camera->sceneObject().name();
    for (int i = 0; i < 3 && i < static_cast<int>(offsets.size()); ++i) {
        Offset& row = offsets[static_cast<size_t>(i)];
        row.offset = Component(offset, i);
        if (auto* t = row.text.Get()) t->text = Number(row.offset);
    }
}

void CameraSettings::OnOffsetIncrease(int index) { Nudge(index, rateOfChange); }
void CameraSettings::OnOffsetDecrease(int index) { Nudge(index, -rateOfChange); }

void CameraSettings::Nudge(int index, float by) {
    // Three rows are required even for a valid index, because the target below is rebuilt from all
    // of them.
    if (index < 0 || index >= static_cast<int>(offsets.size()) || offsets.size() < 3) {
        platform::Log::Error("CameraSettings: needs three offset rows (x, y, z); row " +
                             std::to_string(index) + " is missing");
        return;
    }
    Offset& row = offsets[static_cast<size_t>(index)];
    row.offset += by;
    if (auto* t = row.text.Get()) t->text = Number(row.offset);
    offset = {offsets[0].offset, offsets[1].offset, offsets[2].offset};
}

void CameraSettings::OnFrame() {
    platform::VirtualCamera* camera = _currentVirtualCamera.Get();
    if (!camera) return;
    // At 60 frames a second a step covers about 0.067 of the remaining way. A half-second frame
    // would give 2, and the clamp to 1 lands on the target instead of overshooting it.
    float t = platform::Mathf::Clamp01(smootherSpeed * world().time().deltaTime);
    platform::Vector3& current = camera->GetTransposer().followOffset;
    current = current + (offset - current) * t;
}

void CameraSettings::SaveActiveCameraOffset() {
    platform::VirtualCamera* camera = _currentVirtualCamera.Get();
    if (!camera) {
        platform::Log::Error("CameraSettings: choose a camera before saving its offset");
        return;
    }
    SaveData::Instance()->SetCameraOffset(camera->sceneObject().name(), offset);
}

}  // namespace Game::Scripts::UI
