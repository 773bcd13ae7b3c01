// A short notice that pops up over the game and goes by itself: the card pops in and hides after
// `seconds` of real time, so it also reads over a paused game. Showing it again restarts it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace Game::Scripts {

class FlashNotice : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> card;  // shown and hidden; this object stays active
    float seconds = 1.8f;

    void Show();
    bool shown() const;

protected:
    void OnFrame() override;

private:
    platform::Tween pop_;
    double hideAt_ = 0;
};

}  // namespace Game::Scripts
