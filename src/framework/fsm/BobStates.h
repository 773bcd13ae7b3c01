// The states of the example machine BobScript, declared once with their names.
// Depends on utilities/Enum.
#pragma once

#include "framework/utilities/Enum.h"

namespace VorletGame::FiniteStateMachineSystem::Example {

BD_ENUM(BobStates, Start = 0, Walk = 1, Run = 2, Attack = 3, Die = 4, Pause = 5)

}  // namespace VorletGame::FiniteStateMachineSystem::Example
