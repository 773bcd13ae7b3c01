// The game-wide names of haptic patterns: the haptics library's own numbered patterns.
#pragma once

#include "platform/services/Haptics.h"

namespace VorletGame::Managers {

using HapticType = platform::HapticPattern;

}  // namespace VorletGame::Managers
