// The splash screen: loads the game scene in the background and fills its bar with the progress.
#pragma once

#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"

namespace Game::Scripts::UI {

class Splash : public platform::Behaviour {
public:
    platform::Ref<platform::UiImage> progressImage;  // filled from 0 to 1
    int sceneToLoad = 1;

protected:
    void OnFirstFrame() override;

private:
    void OnProgress(float progress);
    platform::Tween fill_;
};

}  // namespace Game::Scripts::UI
