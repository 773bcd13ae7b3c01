// A pooled coin image that flies from a gold coin in the world to the money counter and adds
// that coin's money to the wallet's gold tally.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

namespace Game::Scripts::UI {

class PoolingUIMoneyObject : public platform::Behaviour {
public:
    platform::Ref<platform::RectTransform> rectTr;

    // tr: the coin the image starts from.
    void ManuelStart(platform::Transform& tr);
    void MoneyMove();
    void PlusMoney();
};

}  // namespace Game::Scripts::UI
