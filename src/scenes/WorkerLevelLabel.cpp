#include "scenes/WorkerLevelLabel.h"

#include <string>

#include "game/balloons/WorkerMergeController.h"
#include "platform/render/TextMesh3D.h"

namespace scenes {

// Writes the merge index plus one, so index 0 reads "1", and skips frames where the index is
// unchanged.
void WorkerLevelLabel::OnLateFrame() {
    const auto* m = merge.Get();
    platform::TextMesh3D* t = text.Get();
    if (!m || !t || m->mergeIndex == shown_) return;
    shown_ = m->mergeIndex;
    t->text = std::to_string(shown_ + 1);
}

}  // namespace scenes
