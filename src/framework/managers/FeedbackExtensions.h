// Plays a feedback sequence with its haptic steps obeying the player's haptics switch.
#pragma once

namespace platform {
class FeedbackPlayer;
}

namespace VorletGame::Managers {

class FeedbackExtensions {
public:
    static void PlayFeedbacksHapticEnabled(platform::FeedbackPlayer& sequence);
};

}  // namespace VorletGame::Managers
