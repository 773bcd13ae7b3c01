// Starts the social SDK when created (initialising the analytics SDK first), sends the
// app-activation event, and pauses the game while the social SDK says it is hidden.
#pragma once

#include "platform/core/Behaviour.h"

namespace platform {

class SocialSdkManager : public Behaviour {
public:
    static constexpr const char* kInitFailedLine = "Failed to Initialize the Social SDK";

    void OnCreate() override;
};

}  // namespace platform
