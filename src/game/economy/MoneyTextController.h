// The floating amount over a sold balloon: a pooled world-space text that rises and goes back
// to its pool.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/TextMesh3D.h"

namespace Game::Scripts::UI {

class MoneyTextController : public platform::Behaviour {
public:
    platform::Ref<platform::TextMesh3D> amountText;

    void ManuelStart(int money);
    void SetActiveCloser();
};

}  // namespace Game::Scripts::UI
