#include "framework/idle/IdleItem.h"

#include <cstdio>

namespace VorletGame::IdleSystem {

std::string CurrencyTuple::ToString() const {
    // Default number form: the shortest text that reads back as the same float (5, 2.5, 0.1).
    char text[48];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(amount));
        float back = 0;
        if (std::sscanf(text, "%f", &back) == 1 && back == amount) break;
    }
    return std::string(text) + " " + (currency ? currency->name : std::string()) + "s";
}

}  // namespace VorletGame::IdleSystem
